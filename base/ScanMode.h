#pragma once

namespace lanxi {

// Shown by RadioButton1..3; the run reads it anew for every file.
enum class ScanMode { Excel, Email, Mobile };

}  // namespace lanxi
