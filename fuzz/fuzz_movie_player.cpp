// SWF movies into the stage, as the work area plays them: load, load again (as a recoloured
// scene comes), a few frames, the mouse over and down on the middle of the stage, a hit
// test and the GetClipName call pages make on every move. Scripts, display lists and the
// external interface all run on the hostile bytes.

#include "FuzzStage.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzGuiApplication();
    const QByteArray bytes = FuzzBytes(data, size);
    swf::MovieStage stage;
    SetFuzzLimits(stage);
    QString error;
    if (!stage.Load(bytes, 0, &error)) {
        FuzzCheck(!error.isEmpty(), "a refused movie without a reason");
        return 0;
    }
    // The same movie again, as a page sends a recoloured scene: the stage keeps its display
    // list and the outlines cached for drawing, and runs the first frame's scripts again.
    if (const swf::DisplayObject* root = stage.Level(0))
        stage.Renderer().CacheShapes(*root);
    FuzzCheck(stage.Load(bytes, 0, &error), "a movie refused the second time");
    const QSizeF stageSize = stage.StageSize();
    const QPointF middle(stageSize.width() / 2, stageSize.height() / 2);
    for (int i = 0; i < 3; ++i)
        stage.Advance();
    stage.MouseMove(middle);
    stage.MouseDown(middle);
    stage.MouseUp(middle);
    (void)stage.ClipNameAt(middle, true);
    bool ok = false;
    const QString answer = stage.CallFunction(QStringLiteral("<invoke name=\"GetClipName\" returntype=\"xml\"/>"), &ok);
    FuzzCheck(answer.size() <= avm1::Interpreter::kMaxAnswerChars, "an answer over the cap");
    stage.Advance();
    return 0;
}
