#pragma once
// The program's confirmation box: an HTML message, a "Do not show again" check box that lets
// the user switch the warning off, and Yes/No, Yes/No/Cancel or OK buttons. The caller reads
// Checked() after the box closes and turns its warning setting off when it is set.

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;

// Results, the same numbers the settings and callers have always compared against.
enum MessageBoxResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// 0 Yes/No, 1 Yes/No/Cancel, 2 OK only.
enum MessageBoxKind { mdkYesNo = 0, mdkYesNoCancel = 1, mdkOk = 2 };

class MessageBox : public QDialog {
    Q_OBJECT
public:
    explicit MessageBox(QWidget* parent = nullptr);

    // The message as rich text.
    QString Text() const;
    void SetText(const QString& html);

    // Which buttons show; an unknown kind shows OK only.
    int Kind() const { return m_kind; }
    void SetKind(int kind);

    bool Checked() const;
    void SetChecked(bool value);

    // The button that chose the result (mrNone while the box is undecided).
    int ModalResult() const { return result(); }

    // The buttons by result, for tests and for callers that relabel them; nullptr when the
    // kind has no such button.
    QPushButton* Button(MessageBoxResult result) const;
    QCheckBox* CheckBox() const { return m_check; }

    // Places the box over the middle of its parent's window (or the screen without one).
    void CenterOnParent();

    // Shows the box modally and returns its result; DoNotShowAgain receives the check box.
    static int Execute(QWidget* parent, const QString& html, int kind, bool* doNotShowAgain = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QLabel* m_text = nullptr;
    QCheckBox* m_check = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
    int m_kind = mdkYesNo;
};
