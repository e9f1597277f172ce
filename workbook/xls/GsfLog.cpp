#include "GsfLog.h"

#include <gsf/gsf-utils.h>

#include <mutex>

namespace lanxi::workbook {

namespace {

thread_local GsfComplaints* current = nullptr;

void Collect(const gchar*, GLogLevelFlags, const gchar*, gpointer) {
    if (current != nullptr) current->Add();
}

// Domains libgsf's code logs under without naming itself (the default one)
// or makes GLib log under: theirs while a libgsf call of ours is under way
// on this thread, everyone else's otherwise.
void CollectWhileReading(const gchar* domain, GLogLevelFlags level, const gchar* message,
                         gpointer data) {
    if (current != nullptr) {
        current->Add();
    } else {
        g_log_default_handler(domain, level, message, data);
    }
}

}  // namespace

void InitGsf() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // The domains libgsf logs under: its own and one for each container.
        for (const char* domain :
             {"libgsf", "libgsf:msole", "libgsf:zip", "libgsf:tar", "libgsf:open_pkg"}) {
            g_log_set_handler(domain,
                              static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL |
                                                          G_LOG_FLAG_RECURSION),
                              Collect, nullptr);
        }
        for (const char* domain : {static_cast<const char*>(nullptr), "GLib", "GLib-GObject"}) {
            g_log_set_handler(
                domain,
                static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL |
                                            G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                CollectWhileReading, nullptr);
        }
    });
}

GsfComplaints::GsfComplaints() : outer_(current) {
    InitGsf();
    current = this;
}

GsfComplaints::~GsfComplaints() {
    current = outer_;
}

}  // namespace lanxi::workbook
