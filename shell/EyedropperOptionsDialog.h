#pragma once
// The eyedropper's options, shown before picking: sample size, which values the
// magnifier shows, whether the main window hides, and whether to ask again; with a live
// demonstration of the magnifier on a built-in picture.

#include "colour/ColorTypes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

class EyedropperOptionsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 2110;

    explicit EyedropperOptionsDialog(QWidget* parent = nullptr);

    // 1, 3 or 5. Another value checks no button and is returned unchanged unless a button
    // is clicked.
    int SampleSize() const { return m_sampleSize; }
    void SetSampleSize(int size);
    // 0..3; another value leaves the list without a selection (and returns -1).
    int StatusMode() const;
    void SetStatusMode(int mode);
    bool HideMainWindow() const;
    void SetHideMainWindow(bool value);
    bool DoNotShowAgain() const;
    // A line under the text, e.g. that the desktop picks the colour here.
    void SetHint(const QString& text);

    std::function<void(int topic)> onHelp;

    QRadioButton* rbPoint = nullptr;
    QRadioButton* rb3x3 = nullptr;
    QRadioButton* rb5x5 = nullptr;
    QComboBox* cbStatusFormat = nullptr;
    QCheckBox* ckHideMainWin = nullptr;
    QCheckBox* ckDontShow = nullptr;
    QLabel* lblDemo = nullptr;
    QLabel* lblHint = nullptr;

    // The built-in picture the demonstration samples, and the point it samples.
    static const QImage& SamplePicture();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Redraw();
    int m_sampleSize = 1;
};
