// Window placement and recent folders across runs, in the settings file.
#include "app/form1.h"

#include "core/error.h"
#include "core/fs.h"
#include "core/ini_file.h"

#include <QComboBox>

#include <string>

namespace tandrel {

namespace {

constexpr const char* windowSection = "Window";
constexpr const char* historySection = "History";

} // namespace

std::string TForm1::settingsPath() const
{
    return places_.settingsFile;
}

void TForm1::readSettings()
{
    const IniFile ini(settingsPath());
    // Applied as read: the layout pass that follows raises what is below the minimum.
    const int top = ini.readInteger(windowSection, "Top", 0);
    const int left = ini.readInteger(windowSection, "Left", 0);
    const int width = ini.readInteger(windowSection, "Width", 560);
    const int height = ini.readInteger(windowSection, "Height", 204);
    setOuterBounds(QRect(left, top, width, height));

    // Gaps and empty values close up; nothing is compared with the file system here.
    History->clear();
    for (int i = 0; i < History->maxVisibleItems(); ++i) {
        const std::string folder = ini.readString(historySection, std::to_string(i), "");
        if (!folder.empty())
            History->addItem(QString::fromUtf8(folder), QByteArray::fromStdString(folder));
    }
    if (History->count() == 0)
        return;
    // A position outside the list selects nothing, and the folder list stays where it is.
    const int last = ini.readInteger(historySection, "Last", 0);
    History->setCurrentIndex(last >= 0 && last < History->count() ? last : -1);
    HistoryChange(History);
}

void TForm1::FormClose(QObject*)
{
    // The user's own config folder is made on the first close. One that cannot be made is
    // reported by the write below, as any settings file that cannot be written is.
    if (places_.mode == PlacesMode::installed) {
        try {
            fs::makeFolders(fs::folderOf(settingsPath()), 0700);
        } catch (const IoError&) {
        }
    }
    IniFile ini(settingsPath());
    const QRect bounds = outerBounds();
    ini.writeInteger(windowSection, "Top", bounds.top());
    ini.writeInteger(windowSection, "Left", bounds.left());
    ini.writeInteger(windowSection, "Width", bounds.width());
    ini.writeInteger(windowSection, "Height", bounds.height());
    for (int i = 0; i < History->count(); ++i)
        ini.writeString(historySection, std::to_string(i), recentFolderAt(i));
    const int selected = selectedHistoryIndex();
    if (selected >= 0)
        ini.writeInteger(historySection, "Last", selected);
}

} // namespace tandrel
