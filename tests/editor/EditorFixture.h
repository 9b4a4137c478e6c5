// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real window under the offscreen platform, with its message boxes and file dialog answered
// by the test: messages are collected, the file dialog returns the path the test queued.
#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "CompareTool.h"
#include "ConfigurationDocument.h"
#include "ConfigurationForm.h"
#include "FormControls.h"
#include "FormHistory.h"
#include "MainWindow.h"
#include "UnitSession.h"

namespace kivo::editor::test {

// Forgets every per-user setting of the program.
inline void ClearSettings() {
    QSettings store("Kivo-Dovi", "Kivo-Dovi");
    store.clear();
    store.sync();
}

// Brings the tabs that hold `widget` to the front (SSTab1, then SSTab2 / SSTab3).
inline void ShowTabOf(QWidget* widget) {
    for (QWidget* w = widget; w && w->parentWidget(); w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack) continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
    }
}

class EditorTest : public ::testing::Test {
  protected:
    // Makes the window; the engineering layout unless `trimmed`.
    void Open(bool trimmed = false, std::function<void(WindowOptions&)> adjust = {}) {
        WindowOptions options;
        options.engineering = !trimmed;
        options.showMessage = [this](const Message& m) { messages.push_back(m); };
        options.chooseFile = [this](const FileDialogRequest& r) {
            dialogs.push_back(r);
            if (answers.empty()) return QString();
            const QString answer = answers.front();
            answers.pop_front();
            return answer;
        };
        // Edits left at the end of a test are dropped without a box; tests of the question
        // queue their answers.
        options.askSave = [this](const QString& name) {
            questions.push_back(name);
            if (saveAnswers.empty()) return SaveAnswer::Discard;
            const SaveAnswer answer = saveAnswers.front();
            saveAnswers.pop_front();
            return answer;
        };
        // A configuration that breaks a rule is sent or saved as the queued answers say, by
        // default on purpose (as the command line's --force).
        options.confirmProblems = [this](const Message& message, const QString& proceed) {
            confirmations.push_back({message, proceed});
            if (confirmAnswers.empty()) return true;
            const bool answer = confirmAnswers.front();
            confirmAnswers.pop_front();
            return answer;
        };
        if (adjust) adjust(options);
        window = std::make_unique<MainWindow>(options);
    }

    // Shows the window and makes it the active one, so that focus and keys work.
    void Activate() {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Gives `field` the focus, replaces its text by typing, as a user would.
    void TypeInto(QLineEdit* field, const QString& keys) {
        ShowTabOf(field);
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        if (keys.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, keys);
    }

    // The texts of the messages shown so far, then forgets them.
    std::vector<QString> TakeMessages() {
        std::vector<QString> texts;
        for (const Message& m : messages)
            texts.push_back(m.text);
        messages.clear();
        return texts;
    }

    void SetUp() override { ClearSettings(); }
    void TearDown() override {
        if (window) window->close();
        window.reset();
        ClearSettings();
    }

    FormControls& c() { return window->form().controls(); }

    std::unique_ptr<MainWindow> window;
    std::vector<Message> messages;
    std::vector<FileDialogRequest> dialogs;
    std::deque<QString> answers;
    std::vector<QString> questions; // names the save question asked about
    std::deque<SaveAnswer> saveAnswers;
    struct Confirmation {
        Message message;
        QString proceed;
    };
    std::vector<Confirmation> confirmations; // the problem lists that asked whether to go on
    std::deque<bool> confirmAnswers;
};

} // namespace kivo::editor::test
