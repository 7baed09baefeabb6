#include "workarea/pages/BlankPage.h"

// The default scene prints the form's component name, so the name is the page's own.
BlankPage::BlankPage(QWidget* parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("frmPptBlank"));
}
