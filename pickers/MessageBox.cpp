/*
 * Builds a modal warning dialog whose four push buttons each end exec() with their own result
 * number, so callers compare the returned int against MessageBoxResult. SetKind decides which
 * buttons are visible and which one Enter presses; the constructor runs it once for Yes/No. The
 * box centres itself each time it is shown. Execute wraps construction, exec() and reading the
 * check box into one call.
 */
#include "pickers/MessageBox.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

MessageBox::MessageBox(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Warning"));
    setModal(true);

    auto* icon = new QLabel(this);
    // The icon edge comes from the current style, so the warning picture matches the size the
    // platform's own message boxes use.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(280);
    // Links in the HTML message can be clicked and open in the desktop's browser instead of being
    // handled by the dialog.
    m_text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_text->setOpenExternalLinks(true);

    m_check = new QCheckBox(QStringLiteral("Do not show again"), this);

    m_yes = new QPushButton(QStringLiteral("&Yes"), this);
    m_no = new QPushButton(QStringLiteral("&No"), this);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // done(result) closes the box and makes exec() return that number, so each button maps
    // straight to one MessageBoxResult value.
    connect(m_yes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(m_no, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(m_ok, &QPushButton::clicked, this, [this] { done(mrOk); });

    auto* message = new QHBoxLayout;
    message->setSpacing(12);
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addWidget(m_text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addStretch(1);
    // All four buttons are added once; SetKind only hides the ones a kind does not use, so the row
    // order stays Yes, No, Cancel, OK.
    for (QPushButton* b : {m_yes, m_no, m_cancel, m_ok})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // With a fixed size constraint the dialog shrinks or grows to its layout's size hint whenever
    // SetKind hides or shows buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Runs last because it touches every button; it also sets the default button, which a freshly
    // built box would otherwise lack.
    SetKind(mdkYesNo);
}

QString MessageBox::Text() const
{
    return m_text->text();
}

void MessageBox::SetText(const QString& html)
{
    m_text->setText(html);
}

bool MessageBox::Checked() const
{
    return m_check->isChecked();
}

void MessageBox::SetChecked(bool value)
{
    m_check->setChecked(value);
}

void MessageBox::SetKind(int kind)
{
    // Any value other than the two Yes kinds becomes OK only, so 2, 7 or -1 all show a single OK
    // button.
    if (kind != mdkYesNo && kind != mdkYesNoCancel)
        kind = mdkOk;
    m_kind = kind;
    m_yes->setVisible(kind != mdkOk);
    m_no->setVisible(kind != mdkOk);
    m_cancel->setVisible(kind == mdkYesNoCancel);
    m_ok->setVisible(kind == mdkOk);
    // Enter presses Yes in both Yes kinds and OK in the OK kind; No and Cancel are never the
    // default.
    QPushButton* def = kind == mdkOk ? m_ok : m_yes;
    for (QPushButton* b : {m_yes, m_no, m_cancel, m_ok}) {
        b->setDefault(b == def);
        // Auto-default is cleared on the others as well, so moving focus to No does not make Enter
        // press No.
        b->setAutoDefault(b == def);
    }
}

QPushButton* MessageBox::Button(MessageBoxResult result) const
{
    switch (result) {
    // Hidden buttons are reported as nullptr, so a caller cannot relabel or click a button the
    // current kind does not show.
    case mrYes: return m_kind != mdkOk ? m_yes : nullptr;
    case mrNo: return m_kind != mdkOk ? m_no : nullptr;
    case mrCancel: return m_kind == mdkYesNoCancel ? m_cancel : nullptr;
    case mrOk: return m_kind == mdkOk ? m_ok : nullptr;
    default: return nullptr;
    }
}

void MessageBox::reject()
{
    // Esc or the window's close button chose no button: the box was dismissed, which every
    // caller must read as "not confirmed", whatever buttons it showed.
    done(mrCancel);
}

void MessageBox::CenterOnParent()
{
    // adjustSize gives width() and height() their real values before the first show, which the
    // centring below depends on.
    adjustSize();
    QRect area;
    if (QWidget* owner = parentWidget())
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With neither a parent nor a primary screen the area stays invalid and the box keeps the
    // position Qt gives it.
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void MessageBox::showEvent(QShowEvent* event)
{
    // Centring happens before the base class handles the show, so the box appears already in
    // place.
    CenterOnParent();
    QDialog::showEvent(event);
}

int MessageBox::Execute(QWidget* parent, const QString& html, int kind, bool* doNotShowAgain)
{
    MessageBox box(parent);
    box.SetText(html);
    box.SetKind(kind);
    const int result = box.exec();
    // The check box is read whichever button closed the box, including Esc, so a caller gets the
    // user's choice even on Cancel.
    if (doNotShowAgain)
        *doNotShowAgain = box.Checked();
    return result;
}
