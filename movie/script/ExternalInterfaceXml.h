#pragma once
// The XML the external interface speaks: calls from the host program in, return values
// out.

#include <QString>

#include <vector>

#include "movie/script/ScriptValue.h"

namespace avm1 {

class Interpreter;

// The value as an XML fragment of the external-interface protocol: <string>..</string>,
// <number>..</number>, <true/>, <false/>, <null/>, <undefined/>, <array>, <object>;
// "" when it would be longer than Interpreter::kMaxAnswerChars.
QString ValueToXml(Interpreter& vm, ScriptValue value);
// Parses <invoke name=".." returntype="xml"><arguments>...</arguments></invoke>.
bool ParseInvoke(Interpreter& vm, const QString& xml, QString& name, std::vector<ScriptValue>& args);

}  // namespace avm1
