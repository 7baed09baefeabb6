#pragma once
// The help window: the program's help pages, shown by topic number. Topics without a
// page of their own open the contents, so an old topic number never leaves the user
// with an empty window.

#include <QDialog>

class QTextBrowser;

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kContentsTopic = 1000;

    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the topic's page; returns the topic actually shown.
    int ShowTopic(int topic);
    int CurrentTopic() const { return m_topic; }
    // The page's address for a topic, falling back to the contents.
    static QString TopicSource(int topic);
    static bool HasTopic(int topic);

private:
    QTextBrowser* m_browser = nullptr;
    int m_topic = kContentsTopic;
};
