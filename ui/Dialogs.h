// Every modal box and file dialog of the windows goes through here, so tests
// can script the next answer instead of showing anything: a test queues an
// answer with Dialogs::Next...(), and the next call of that kind takes it
// without opening a window. With nothing queued, the real dialog is shown.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

class QWidget;

namespace lanxi::ui {

enum class Answer { Yes, No, Closed };  // Closed: the box's own close button

class Dialogs {
public:
    // A message box titled with the application's title, one "确定" button,
    // no icon.
    static void Message(QWidget* parent, const QString& text);
    // The standard error box: the error's text, the application's title, an
    // error icon and one button.
    static void Error(QWidget* parent, const QString& text);
    // A confirmation with a question-mark icon and the buttons "是[&Y]"
    // (default, Enter) and "否[&N]" (Escape), centred on the screen.
    static Answer Confirm(QWidget* parent, const QString& title, const QString& text);
    // Shows `dialog` modally; the chosen files, or nothing when cancelled.
    static QStringList OpenFiles(QFileDialog& dialog);
    // The folder chooser: empty when cancelled.
    static QString ExistingDirectory(QWidget* parent, const QString& title, const QString& start);

    // Test seams.
    static void NextAnswer(Answer answer) { answers_.push_back(answer); }
    static void NextFiles(const QStringList& files) { files_.push_back(files); }
    static void NextDirectory(const QString& directory) { directories_.push_back(directory); }
    // Messages and errors shown (or scripted away) since the last call.
    static QStringList TakeShownTexts();
    // Empties the queues and turns scripting on for good: from then on
    // nothing is ever shown, and a call with no answer queued takes its
    // default (a box "确定", a question "是[&Y]", a file dialog cancelled).
    static void Reset();

private:
    static std::deque<Answer> answers_;
    static std::deque<QStringList> files_;
    static std::deque<QString> directories_;
    static QStringList shown_;
    static bool scripted_;
};

}  // namespace lanxi::ui
