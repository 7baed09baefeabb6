#pragma once
// "Import Colors From Image": reduces a picture to a few colours, lists them by the share of
// the picture each one covers and hands them to the document. The window is modeless, made
// once by the main window and hidden, not freed, when closed.
//
// Loading, reduction and the preview run on a worker thread, one job at a time: a newer
// request (another picture, another number of colours) cancels the running one, the status
// bar shows progress with a Cancel button, and the window stays responsive throughout.

#include "colour/ColorTypes.h"
#include "palette/ColorQuantizer.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QSettings;
class QSlider;
class QThread;
class QTimer;
class QToolButton;
class ImageColorsPictureView;
class ImageColorsList;

class ImageColorsDialog : public QDialog {
    Q_OBJECT

public:
    explicit ImageColorsDialog(QWidget* parent = nullptr);
    ~ImageColorsDialog() override;

    // The main window appends the colour to its current palette; it refreshes its display
    // when last is true.
    std::function<void(Rgb color, bool last)> onAddColor;
    // The main window appends a new palette with this title ("Palette %d" when empty) and
    // makes it current.
    std::function<void(const QString& title)> onNewPalette;
    // Around a run of colours added at once (they nest), so the receiver can treat the run
    // as one change.
    std::function<void()> onAddBegin;
    std::function<void()> onAddEnd;
    // Opens the program's settings store; the window reads and writes under SettingsKey.
    std::function<std::unique_ptr<QSettings>()> openSettings;
    // Help topic by number.
    std::function<void(int topic)> onHelp;

    void SetSettingsKey(const QString& key) { m_settingsKey = key; }
    QString SettingsKey() const { return m_settingsKey; }

    // "Open...": asks for a picture; false when the user cancelled. The picture then loads in
    // the background.
    bool OpenPicture();
    // Loads a picture in the background and extracts its colours; a failure is shown in a
    // message box and leaves the previous picture and colours.
    void LoadPicture(const QString& fileName);
    // Whether a picture has been loaded (or is loading).
    bool HasPicture() const { return !m_source.isNull() || !m_pendingFile.isEmpty(); }

    int MaxColors() const;
    void SetMaxColors(int value); // 4..64, extracts again

    // The extracted colours, largest share first, and each one's caption.
    const std::vector<ExtractedColor>& Colors() const { return m_colors; }
    QStringList Captions() const;
    int SelectedIndex() const;
    void SetSelectedIndex(int index);

    bool ApplyPalette() const;
    void SetApplyPalette(bool on);
    bool HighlightSelected() const;
    void SetHighlightSelected(bool on);
    Rgb HighlightColor() const { return m_highlightColor; }
    void SetHighlightColor(Rgb color);
    // The eleven colours of the highlight menu, caption and value.
    static const std::vector<std::pair<QString, Rgb>>& HighlightChoices();

    // 0 list, 1 compact list, 2 thumbnails.
    int ViewMode() const { return m_viewMode; }
    void SetViewMode(int mode);

    void AddAllColorsToPalette();
    void AddAllColorsToNewPalette();
    void AddColorToPalette(int index);

    // Selects the colour nearest to a pixel of the source picture, as a click on it does.
    void SelectColorAtPixel(QPoint sourcePixel);

    const QImage& SourcePicture() const { return m_source; }
    // The picture as shown: the display picture when a view option is on, else the source.
    QImage ShownPicture() const;

    // Whether a job is running; tests wait on this.
    bool IsBusy() const { return m_job != nullptr; }
    // Cancels the running job (the Cancel button).
    void CancelWork();
    // Runs the event loop until the running job has finished (or msecs passed); true when idle.
    bool WaitUntilIdle(int msecs = 30000);

    // The last error shown, for tests.
    QString LastError() const { return m_lastError; }
    // The main window (and tests) may replace the message box and the open-picture dialog;
    // askPictureFile gets the filter "Image files|*.bmp;*.jpg;*.png" and answers "" for
    // Cancel.
    std::function<void(const QString& text)> showError;
    std::function<QString(const QString& filter)> askPictureFile;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Job;
    enum Stage { LoadStage = 1, ExtractStage = 2, PreviewStage = 4 };

    void BuildUi();
    void Request(int stages);
    void StartJob(int stages);
    void JobFinished(std::shared_ptr<Job> job);
    void UpdateProgress();
    void FillList();
    void UpdateMaxLabel();
    void ViewOptionsChanged();
    void DropDisplay();
    void ShowError(const QString& text);
    void LoadSettings();
    void SaveSettings();
    QString SettingsGroup() const;
    void UpdateHighlightButton();
    void ShowListMenu(const QPoint& pos);

    // Widgets.
    ImageColorsPictureView* m_view = nullptr;
    QPushButton* m_openButton = nullptr;
    QLabel* m_maxLabel = nullptr;
    QSlider* m_maxSlider = nullptr;
    ImageColorsList* m_list = nullptr;
    QToolButton* m_viewButtons[3] {};
    QCheckBox* m_applyCheck = nullptr;
    QCheckBox* m_highlightCheck = nullptr;
    QToolButton* m_highlightButton = nullptr;
    QPushButton* m_addAllButton = nullptr;
    QPushButton* m_addNewButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTimer* m_progressTimer = nullptr;

    // State.
    QString m_settingsKey;
    QImage m_source;
    QImage m_display;
    std::vector<ExtractedColor> m_colors;
    std::unique_ptr<NearestColorLookup> m_lookup;
    Rgb m_highlightColor = RGB(255, 0, 0);
    int m_viewMode = 1;
    // The selected index, Apply and Highlight of the display picture; index -1 = none.
    int m_keyIndex = -1;
    bool m_keyApply = false;
    bool m_keyHighlight = false;
    QString m_pendingFile; // a picture being loaded
    bool m_updatingOptions = false;
    QString m_lastError;

    std::shared_ptr<Job> m_job;
    std::vector<QThread*> m_threads;
};
