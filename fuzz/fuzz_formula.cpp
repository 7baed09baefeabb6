// Colour formula files (".cff") through ColorFormulaList, then every formula read is
// evaluated from a few base colours: the file's numbers reach the colour conversions.

#include "FuzzSupport.h"

#include "harmony/ColorFormula.h"

namespace {

// Everything a formula holds, as text, to tell whether a load touched it.
QString Describe(const ColorFormula& formula)
{
    QString text = formula.Title() + u'|' + formula.Description() + u'|' + QString::number(formula.pattern) + u'|'
        + QString::number(formula.ctls);
    for (int i = 0; i < formula.Count(); ++i) {
        const ColorFormulaElement* e = formula.Elements(i);
        text += QStringLiteral("|%1,%2,%3,%4").arg(e->Title(), e->Description(), e->Id(), e->Link());
        for (int value : {int(e->hueBase), int(e->satBase), int(e->brtBase), e->hueVal, e->satVal, e->brtVal,
                 e->hueMin, e->hueMax, e->satMin, e->satMax, e->brtMin, e->brtMax, int(e->satInv), int(e->brtInv),
                 int(e->color)})
            text += u',' + QString::number(value);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);

    // The formulas already loaded stay as they were whatever the file holds: a load
    // that fails keeps what it read before the fault, after them.
    ColorFormulaList list;
    static const QByteArray kOpen = "<ColorFormulas><Formula Title=\"Open\" Pattern=\"2\" Ctls=\"010\">"
                                    "<Description>kept</Description>"
                                    "<Color HueBase=\"BaseColor\" SatBase=\"None\" BrtBase=\"PreviousColor\" "
                                    "HueVal=\"30\" SatVal=\"200\" BrtVal=\"-20\"/></Formula></ColorFormulas>";
    FuzzCheck(list.LoadFromBytes(kOpen, false), "the open formula does not load");
    const QString before = Describe(*list.Items(0));
    const bool loaded = list.LoadFromBytes(bytes, true);
    FuzzCheck(list.Count() >= 1 && Describe(*list.Items(0)) == before, "a load changed a formula already open");
    FuzzCheck(loaded || !list.LastError().isEmpty(), "failed load without an error text");
    FuzzCheck(!loaded || list.LastError().isEmpty(), "clean load with an error text");

    for (int i = 0; i < list.Count(); ++i) {
        ColorFormula* formula = list.Items(i);
        for (bool artistic : {true, false}) {
            formula->SetTransferMode(artistic);
            formula->SetBaseHSB(0, 0, 0);
            formula->SetBaseHSB(359.9, 1, 1);
            formula->SetBaseHSB(123, 0.5, 1.4);
        }
    }
    return 0;
}
