#include "Dialogs.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "AppInfo.h"

namespace lanxi::ui {

std::deque<Answer> Dialogs::answers_;
std::deque<QStringList> Dialogs::files_;
std::deque<QString> Dialogs::directories_;
QStringList Dialogs::shown_;
bool Dialogs::scripted_ = false;

namespace {

// Qt maps the box's close button to its escape button; here Escape means
// "no" but closing the box means "yes", so the close is told apart.
class ConfirmBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closedByFrame = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (clickedButton() == nullptr) closedByFrame = true;
        event->accept();
        done(QMessageBox::Yes);
    }
};

template <class T>
std::optional<T> TakeNext(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    T next = std::move(queue.front());
    queue.pop_front();
    return next;
}

void CentreOnScreen(QWidget& box) {
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
}

}  // namespace

void Dialogs::Message(QWidget* parent, const QString& text) {
    shown_.push_back(text);
    if (TakeNext(answers_) || scripted_) return;
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

void Dialogs::Error(QWidget* parent, const QString& text) {
    shown_.push_back(text);
    if (TakeNext(answers_) || scripted_) return;
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

Answer Dialogs::Confirm(QWidget* parent, const QString& title, const QString& text) {
    shown_.push_back(text);
    if (auto next = TakeNext(answers_)) return *next;
    if (scripted_) return Answer::Yes;
    ConfirmBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("是[&Y]"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否[&N]"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    CentreOnScreen(box);
    box.exec();
    if (box.closedByFrame) return Answer::Closed;
    return box.clickedButton() == no ? Answer::No : Answer::Yes;
}

QStringList Dialogs::OpenFiles(QFileDialog& dialog) {
    if (auto next = TakeNext(files_)) return *next;
    if (scripted_) return {};
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString Dialogs::ExistingDirectory(QWidget* parent, const QString& title, const QString& start) {
    if (auto next = TakeNext(directories_)) return *next;
    if (scripted_) return {};
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

QStringList Dialogs::TakeShownTexts() {
    QStringList shown;
    shown.swap(shown_);
    return shown;
}

void Dialogs::Reset() {
    answers_.clear();
    files_.clear();
    directories_.clear();
    shown_.clear();
    scripted_ = true;
}

}  // namespace lanxi::ui
