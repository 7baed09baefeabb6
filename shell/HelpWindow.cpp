#include "shell/HelpWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

static void InitHelpResources()
{
    // The pages live in a static library; its resources must be registered by hand.
    static const bool done = [] {
        Q_INIT_RESOURCE(help);
        return true;
    }();
    (void)done;
}

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent)
{
    InitHelpResources();
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Korvel Help"));
    // Help stays open beside the window it explains.
    setModal(false);
    resize(620, 560);

    auto* layout = new QVBoxLayout(this);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    // Links to the web go to the browser, links between pages stay here.
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* back = buttons->addButton(QStringLiteral("Back"), QDialogButtonBox::ActionRole);
    QPushButton* contents = buttons->addButton(QStringLiteral("Contents"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);

    back->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(kContentsTopic); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
}

bool HelpWindow::HasTopic(int topic)
{
    InitHelpResources();
    return QFile::exists(QStringLiteral(":/help/%1.html").arg(topic));
}

QString HelpWindow::TopicSource(int topic)
{
    return QStringLiteral("qrc:/help/%1.html").arg(HasTopic(topic) ? topic : kContentsTopic);
}

int HelpWindow::ShowTopic(int topic)
{
    m_topic = HasTopic(topic) ? topic : kContentsTopic;
    m_browser->setSource(QUrl(TopicSource(m_topic)));
    show();
    raise();
    activateWindow();
    return m_topic;
}
