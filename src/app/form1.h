// The main window: toolbar, folder choice, status box and the result grid.
#pragma once

#include <QElapsedTimer>
#include <QSize>
#include <QWidget>

#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QComboBox;
class QTimer;
class QFileDialog;

namespace tandrel {

class SpeedButton;
class FolderList;
class DriveCombo;
class FilterCombo;
class FileList;
class StringGrid;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Controls, named as the handlers speak of them.
    QFrame* Panel1 = nullptr;
    SpeedButton* OpenBtn = nullptr;
    QFileDialog* OpenDialog = nullptr;
    QFileDialog* SaveDialog = nullptr;
    FolderList* DirectoryList = nullptr;
    DriveCombo* DriveBox = nullptr;
    FilterCombo* FilterBox = nullptr;
    FileList* FileListBox = nullptr;
    StringGrid* DataGrid = nullptr;
    SpeedButton* SaveBtn = nullptr;
    SpeedButton* ExitBtn = nullptr;
    QLineEdit* Status = nullptr;
    SpeedButton* UpBtn = nullptr;
    SpeedButton* DownBtn = nullptr;
    QLabel* SLabel = nullptr;
    SpeedButton* HelpBtn = nullptr;
    SpeedButton* SpeedButton1 = nullptr;
    QComboBox* History = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* WaitTimer = nullptr;

    // Event handlers.
    void FileListBoxChange(QObject* sender);
    void DataGridDrawCell(QObject* sender, int col, int row, const QRect& rect, QPainter& canvas);
    void FormCreate(QObject* sender);
    void FormResize(QObject* sender);
    // Throws when the settings cannot be written; the close is then abandoned.
    void FormClose(QObject* sender);
    void ExitBtnClick(QObject* sender);
    void StatusClick(QObject* sender);
    void DownBtnClick(QObject* sender);
    void UpBtnClick(QObject* sender);
    void SpeedButton1Click(QObject* sender);
    void HistoryChange(QObject* sender);
    void WaitTimerTimer(QObject* sender);
    void DirectoryListChange(QObject* sender);

    // The window's outer bounds (frame included), as the window system reports them.
    QRect outerBounds() const;
    void setOuterBounds(const QRect& bounds);
    void setOuterSize(int width, int height);

    // The folder the program started in; the executable's path for the settings and help files.
    static std::string executablePath();
    // The executable's path with its extension replaced by ".hlp" (appended when it has none).
    static std::string helpFilePath(const std::string& exe);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string GetVersionText(const std::string& FileName);

    void createControls();
    void connectHandlers();
    void settingsStep();
    void FilterBoxChange(const std::string& mask);
    // Asks the running scan to stop; the wait timer's next tick after it starts the scan anew.
    void stopScanAndRetry();
    void setStatus(const std::string& text);
    void recordFolder(const std::string& folder);
    std::string recentFolderAt(int index) const;

    bool deferRepaint();

    QSize pendingOuterSize_;
    QElapsedTimer lastRepaint_;
    bool repaintLater_ = false;
};

extern TForm1* Form1;

} // namespace tandrel
