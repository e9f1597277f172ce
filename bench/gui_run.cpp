// Measures how the main window behaves while it works, on a real X display
// (run it under xvfb-run with QT_QPA_PLATFORM=xcb):
//
//   lanxi_gui_bench run WORKDIR FILES INTERVAL
//       makes FILES small text files in WORKDIR/in, types INTERVAL into the
//       interval box and runs over them in Email mode, as if picked in the
//       open dialog;
//   lanxi_gui_bench walk WORKDIR TREE [EVERY_MS]
//       walks TREE in Excel mode through the search-directory command, with
//       the directory dialog answered by TREE. With EVERY_MS the walk's
//       message rounds are handled at most once every EVERY_MS milliseconds
//       (the others skipped), to show what such a limit would gain.
//
//   lanxi_gui_bench bigfile WORKDIR SIZE_MB
//       makes one text file of SIZE_MB megabytes and runs Email mode over it:
//       while the file is read, a call is queued to the window ten times
//       (as a click would be) and the time until it runs is measured, and
//       the longest time the window's thread went without handling its
//       events; then Stop is clicked and the time until the run has ended.
//
// It prints "key value" lines. Every pause (WaitWithMessages) and every
// message round of the walk (ProcessMessages) is measured on its own: its
// wall time, the process's processor time, the processor time spent
// handling messages (QApplication::notify, outermost calls only), and the
// paint events the window's widgets received. Nothing is shown but the main
// window: every message box is scripted away.
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/TForm1.h"
#include "ui/components/Dialogs.h"

namespace {

double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Processor time spent delivering events, so that a pause's own cost (the
// waiting) can be told from the cost of the messages it handles.
class MeasuringApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        const double start = ProcessCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        handlingCpuMs += ProcessCpuMs() - start;
        --depth_;
        return handled;
    }

    double handlingCpuMs = 0;

private:
    int depth_ = 0;
};

// Counts the paint events that reach the main window or any widget in it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            ++paints;
        }
        if (event->type() == QEvent::UpdateRequest && watched == window_) ++updateRequests;
        return false;
    }

    long paints = 0;
    long updateRequests = 0;

private:
    QWidget* window_;
};

struct Interval {
    double wallMs = 0;
    double cpuMs = 0;
    double handlingCpuMs = 0;
    long paints = 0;
    double gapMs = 0;  // since the previous measured interval ended: no messages handled
};

struct Totals {
    long count = 0;
    long withPaint = 0;
    long paints = 0;
    double wallMs = 0;
    double cpuMs = 0;
    double handlingCpuMs = 0;
    double maxWallMs = 0;
    double maxGapMs = 0;
};

Totals Sum(const std::vector<Interval>& intervals) {
    Totals totals;
    for (const Interval& i : intervals) {
        ++totals.count;
        if (i.paints > 0) ++totals.withPaint;
        totals.paints += i.paints;
        totals.wallMs += i.wallMs;
        totals.cpuMs += i.cpuMs;
        totals.handlingCpuMs += i.handlingCpuMs;
        totals.maxWallMs = std::max(totals.maxWallMs, i.wallMs);
        totals.maxGapMs = std::max(totals.maxGapMs, i.gapMs);
    }
    return totals;
}

void Print(const char* prefix, const Totals& t) {
    std::printf("%s_count %ld\n", prefix, t.count);
    std::printf("%s_with_paint %ld\n", prefix, t.withPaint);
    std::printf("%s_paint_events %ld\n", prefix, t.paints);
    std::printf("%s_wall_ms %.3f\n", prefix, t.wallMs);
    std::printf("%s_max_wall_ms %.3f\n", prefix, t.maxWallMs);
    // The longest stretch between two of them: how long the window went
    // without handling a message.
    std::printf("%s_max_gap_ms %.3f\n", prefix, t.maxGapMs);
    std::printf("%s_cpu_ms %.3f\n", prefix, t.cpuMs);
    std::printf("%s_handling_cpu_ms %.3f\n", prefix, t.handlingCpuMs);
    // What the pause or message round costs besides handling messages:
    // near zero unless it spins.
    std::printf("%s_idle_cpu_ms %.3f\n", prefix, t.cpuMs - t.handlingCpuMs);
}

class MeasuredForm : public lanxi::ui::TForm1 {
public:
    explicit MeasuredForm(MeasuringApplication& app) : app_(app), counter_(this) {
        app.installEventFilter(&counter_);
    }
    ~MeasuredForm() override { app_.removeEventFilter(&counter_); }

    void WaitWithMessages(std::int32_t milliseconds) override {
        pauses.push_back(Measure([&] { TForm1::WaitWithMessages(milliseconds); }));
    }
    void ProcessMessages() override {
        ++roundRequests;
        if (roundEveryMs > 0 && sinceRound_.isValid() && sinceRound_.elapsed() < roundEveryMs) {
            return;
        }
        rounds.push_back(Measure([&] { TForm1::ProcessMessages(); }));
        sinceRound_.start();
    }

    long Paints() const { return counter_.paints; }
    long UpdateRequests() const { return counter_.updateRequests; }

    std::vector<Interval> pauses;
    std::vector<Interval> rounds;
    long roundRequests = 0;
    qint64 roundEveryMs = 0;

private:
    template <typename Work>
    Interval Measure(Work work) {
        const double wall = WallMs();
        const double cpu = ProcessCpuMs();
        const double handling = app_.handlingCpuMs;
        const long paints = counter_.paints;
        work();
        const double end = WallMs();
        const double gap = lastEnd_ > 0 ? wall - lastEnd_ : 0;
        lastEnd_ = end;
        return Interval{end - wall, ProcessCpuMs() - cpu, app_.handlingCpuMs - handling,
                        counter_.paints - paints, gap};
    }

    MeasuringApplication& app_;
    PaintCounter counter_;
    QElapsedTimer sinceRound_;
    double lastEnd_ = 0;
};

bool ShowAndWaitForExposure(QWidget& window) {
    window.show();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window.windowHandle() != nullptr && window.windowHandle()->isExposed()) {
            // Let the first full paint happen before anything is counted.
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 200)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            return true;
        }
    }
    return false;
}

void WriteSmallFile(const std::string& path, long index) {
    std::ofstream out(path, std::ios::binary);
    out << "第" << index << "行 联系 user" << index << "@example.com 或 13" << (800000000 + index)
        << "\r\n备用 Office" << index % 50 << "@Example.org\r\n";
}

// Shows `form` and sets it up for a run in Email mode into `out` with the
// interval typed as `interval`; false when the window was never exposed.
bool ReadyForEmail(MeasuredForm& form, const std::string& out, const std::string& interval) {
    if (!ShowAndWaitForExposure(form)) {
        std::fprintf(stderr, "gui_run: the window was not exposed\n");
        return false;
    }
    form.SetSaveDirectory(out + "/");
    form.RadioButton2->setChecked(true);
    form.SpinEdit1->SetText(QString::fromStdString(interval));
    QCoreApplication::processEvents();
    return true;
}

int Run(MeasuringApplication& app, const std::string& workDir, long files,
        const std::string& interval) {
    namespace fs = std::filesystem;
    const std::string in = workDir + "/in";
    const std::string out = workDir + "/out";
    fs::remove_all(in);
    fs::remove_all(out);
    fs::create_directories(in);
    fs::create_directories(out);
    std::vector<std::string> paths;
    for (long i = 0; i < files; ++i) {
        paths.push_back(in + "/f" + std::to_string(i) + ".txt");
        WriteSmallFile(paths.back(), i);
    }

    MeasuredForm form(app);
    if (!ReadyForEmail(form, out, interval)) return 1;

    const long paintsBefore = form.Paints();
    const double cpu = ProcessCpuMs();
    const double wall = WallMs();
    form.RunPickedFiles(paths);
    form.WaitUntilIdle();
    const double wallMs = WallMs() - wall;
    const double cpuMs = ProcessCpuMs() - cpu;

    long results = 0;
    for (const auto& entry : fs::directory_iterator(out)) results += entry.is_regular_file();
    std::printf("mode run\nfiles %ld\ninterval %s\nresult_files %ld\n", files, interval.c_str(),
                results);
    std::printf("final_panel6 %s\n", form.StatusBar1->PanelText(6).toUtf8().constData());
    std::printf("run_wall_ms %.3f\nrun_cpu_ms %.3f\n", wallMs, cpuMs);
    std::printf("run_paint_events %ld\n", form.Paints() - paintsBefore);
    Print("pause", Sum(form.pauses));
    return results == files ? 0 : 1;
}

int Walk(MeasuringApplication& app, const std::string& workDir, const std::string& tree,
         qint64 roundEveryMs) {
    namespace fs = std::filesystem;
    const std::string out = workDir + "/out";
    fs::create_directories(out);

    MeasuredForm form(app);
    form.roundEveryMs = roundEveryMs;
    if (!ShowAndWaitForExposure(form)) {
        std::fprintf(stderr, "gui_run: the window was not exposed\n");
        return 1;
    }
    form.SetSaveDirectory(out + "/");
    form.RadioButton1->setChecked(true);  // Excel mode: nothing in the tree is selected
    QCoreApplication::processEvents();

    const long paintsBefore = form.Paints();
    const long updatesBefore = form.UpdateRequests();
    const double cpu = ProcessCpuMs();
    const double wall = WallMs();
    lanxi::ui::Dialogs::NextDirectory(tree);
    form.SpeedButton3Click();
    form.WaitUntilIdle();
    const double wallMs = WallMs() - wall;
    const double cpuMs = ProcessCpuMs() - cpu;

    const Totals rounds = Sum(form.rounds);
    std::printf("mode walk\ntree %s\nround_every_ms %lld\n", tree.c_str(),
                static_cast<long long>(roundEveryMs));
    std::printf("round_requests %ld\n", form.roundRequests);
    std::printf("final_panel6 %s\n", form.StatusBar1->PanelText(6).toUtf8().constData());
    std::printf("walk_wall_ms %.3f\nwalk_cpu_ms %.3f\n", wallMs, cpuMs);
    std::printf("walk_paint_events %ld\n", form.Paints() - paintsBefore);
    std::printf("walk_update_requests %ld\n", form.UpdateRequests() - updatesBefore);
    // Paint events outside the message rounds come from synchronous repaints.
    std::printf("walk_paint_events_outside_rounds %ld\n",
                form.Paints() - paintsBefore - rounds.paints);
    Print("round", rounds);
    return 0;
}

int BigFile(MeasuringApplication& app, const std::string& workDir, long sizeMb) {
    namespace fs = std::filesystem;
    const std::string out = workDir + "/out";
    fs::create_directories(out);
    const std::string big = workDir + "/big.txt";
    {
        std::ofstream file(big, std::ios::binary);
        std::string block;
        for (int i = 0; block.size() < (1 << 20); ++i) {
            block += "客户 " + std::to_string(i) + " 联系 user" + std::to_string(i) +
                     "@example.com 电话 139" + std::to_string(10000000 + i) + "\r\n";
        }
        for (long i = 0; i < sizeMb; ++i) file.write(block.data(), 1 << 20);
    }
    MeasuredForm form(app);
    if (!ReadyForEmail(form, out, "0")) return 1;

    // The longest gap between two ticks of a 5 ms timer: the longest the
    // window's thread was busy.
    double lastTick = WallMs();
    double longestGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = WallMs();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    form.RunPickedFiles({big});
    lastTick = WallMs();
    ticker.start();
    std::vector<double> answers;
    for (int i = 0; i < 10 && form.IsWorking(); ++i) {
        QEventLoop wait;
        QTimer::singleShot(100, &wait, &QEventLoop::quit);
        wait.exec();
        const double asked = WallMs();
        double answered = 0;
        QEventLoop loop;
        QMetaObject::invokeMethod(
            &form,
            [&] {
                answered = WallMs();
                loop.quit();
            },
            Qt::QueuedConnection);
        loop.exec();
        answers.push_back(answered - asked);
    }
    const bool stillReading = form.IsWorking();
    const double stopAt = WallMs();
    form.StopClick();
    form.WaitUntilIdle();
    const double stopMs = WallMs() - stopAt;
    ticker.stop();
    std::sort(answers.begin(), answers.end());
    std::printf("mode bigfile\nsize_mb %ld\nstill_reading_at_stop %d\n", sizeMb,
                stillReading ? 1 : 0);
    std::printf("answer_ms_median %.3f\nanswer_ms_max %.3f\n",
                answers.empty() ? 0.0 : answers[answers.size() / 2],
                answers.empty() ? 0.0 : answers.back());
    std::printf("longest_busy_ms %.3f\nstop_ms %.3f\n", longestGap, stopMs);
    std::printf("final_panel6 %s\n", form.StatusBar1->PanelText(6).toUtf8().constData());
    fs::remove(big);
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: lanxi_gui_bench run WORKDIR FILES INTERVAL\n"
                 "       lanxi_gui_bench walk WORKDIR TREE [EVERY_MS]\n"
                 "       lanxi_gui_bench bigfile WORKDIR SIZE_MB\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    MeasuringApplication app(argc, argv);
    lanxi::ui::Dialogs::Reset();
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args[1] == QStringLiteral("run")) {
        bool ok = false;
        const long files = args[3].toLong(&ok);
        if (!ok || files <= 0) return Usage();
        return Run(app, args[2].toStdString(), files, args[4].toStdString());
    }
    if ((args.size() == 4 || args.size() == 5) && args[1] == QStringLiteral("walk")) {
        bool ok = true;
        const qint64 everyMs = args.size() == 5 ? args[4].toLongLong(&ok) : 0;
        if (!ok || everyMs < 0) return Usage();
        return Walk(app, args[2].toStdString(), args[3].toStdString(), everyMs);
    }
    if (args.size() == 4 && args[1] == QStringLiteral("bigfile")) {
        bool ok = false;
        const long sizeMb = args[3].toLong(&ok);
        if (!ok || sizeMb <= 0) return Usage();
        return BigFile(app, args[2].toStdString(), sizeMb);
    }
    return Usage();
}
