// A main window on a folder of the test's own, with the status texts it showed recorded. Its
// settings file and help file are named after programPath(), in that folder.
#pragma once

#include "app/form1.h"
#include "app/program.h"
#include "platform/application.h"
#include "platform/error_report.h"
#include "platform/qt/control_native.h"
#include "platform/qt/thin_frame_edit.h"
#include "platform/status_box.h"
#include "scan/scan_flags.h"
#include "support/patience.h"
#include "support/temp_folder.h"

#include <QLineEdit>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandrel::test {

class FormFixture {
public:
    FormFixture()
    {
        resetScanFlags();
        setErrorReporter([this](const std::string& message) { errors.push_back(message); });
        setWarningReporter([this](const std::string& message) { warnings.push_back(message); });
        create();
    }
    ~FormFixture()
    {
        form.reset();
        setErrorReporter({});
        setWarningReporter({});
        resetScanFlags();
    }

    // Ends this run's window without closing it and starts the next run's, which reads the
    // settings file afresh; the texts and errors recorded so far are dropped.
    void restart()
    {
        form.reset();
        resetScanFlags();
        statusTexts.clear();
        errors.clear();
        warnings.clear();
        create();
    }

    // The program's path as the window sees it; the settings file is this + ".INI".
    std::string programPath() const { return temp.path() + "/tandrel"; }

    // Shows the window with its wait timer stopped, so that no scan rewrites the rows a
    // test has written.
    void showWithoutScanning()
    {
        form->WaitTimer->stop();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widgetOf(form.get())));
    }

    // Runs action the first time the status box shows a text that begins with shown; what
    // action posts is handled by the running scan's next pump.
    void whenStatusShows(const std::string& shown, std::function<void()> action)
    {
        auto done = std::make_shared<bool>(false);
        QObject::connect(widgetOf(form->Status), &QLineEdit::textChanged, widgetOf(form.get()),
                         [shown, action = std::move(action), done](const QString& text) {
                             if (!*done && text.toStdString().starts_with(shown)) {
                                 *done = true;
                                 action();
                             }
                         });
    }

    // Writes count files named f000.dll, f001.dll ... into relative (made if missing).
    std::string folderWithFiles(const std::string& relative, int count, const std::string& ext = ".dll") const
    {
        const std::string folder = temp.makeFolder(relative);
        for (int i = 0; i < count; ++i) {
            std::string name = std::to_string(i);
            name = "f" + std::string(3 - std::min<std::size_t>(3, name.size()), '0') + name + ext;
            temp.write(relative + "/" + name, "data");
        }
        return folder;
    }

private:
    void create()
    {
        setUpWindows(TandrelApplication::instance());
        form = places ? std::make_unique<TForm1>(*places) : std::make_unique<TForm1>(programPath());
        QObject::connect(widgetOf(form->Status), &QLineEdit::textChanged,
                         [this](const QString& text) { statusTexts.push_back(text.toStdString()); });
    }

public:
    TempFolder temp;
    // When set, the next start takes these places instead of deciding them for programPath().
    std::optional<ProgramPlaces> places;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> statusTexts;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

} // namespace tandrel::test
