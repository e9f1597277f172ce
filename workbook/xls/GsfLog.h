// libgsf reports the damage it meets in a compound file through GLib's log,
// as English WARNING and CRITICAL lines on the terminal. Those lines never
// reach it: libgsf's log domains get a handler of ours, installed once. While
// a GsfComplaints lives on a thread, it counts what libgsf logs on that
// thread, so that a reader can tell a damaged container from one that merely
// lacks a stream; everything else libgsf logs is dropped. Some of libgsf's
// warnings come under the default domain, and GLib's own under "GLib" and
// "GLib-GObject": those are taken only on a thread inside a GsfComplaints
// (every libgsf call of ours is), and go on to GLib's default handler
// otherwise, as if no handler were there.
#pragma once

namespace lanxi::workbook {

// Initialises libgsf and installs the log handler, once per process.
void InitGsf();

class GsfComplaints {
public:
    GsfComplaints();
    ~GsfComplaints();
    GsfComplaints(const GsfComplaints&) = delete;
    GsfComplaints& operator=(const GsfComplaints&) = delete;

    bool Any() const { return count_ > 0; }
    void Add() { ++count_; }

private:
    GsfComplaints* outer_;
    int count_ = 0;
};

}  // namespace lanxi::workbook
