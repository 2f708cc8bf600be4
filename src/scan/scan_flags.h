// The four flags that coordinate a scan with the handlers that run inside its message pump.
#pragma once

#include "core/read_ahead.h"

#include <string>

namespace tandrel {

inline bool Ready = false;     // the wait timer has ticked once: file-list changes may scan
inline bool Scanning = false;  // a scan runs
inline bool AbortScan = false; // stop the running scan before its next file
inline bool Compared = false;  // the Old Version column holds a loaded list: highlight

// The running scan's read-ahead, if it has one. A stop must not wait for the scan to look at
// AbortScan again: until its pump returns, the workers would go on opening files of a folder
// the user has left.
inline ReadAhead<std::string>* ScanReadAhead = nullptr;

// Stops the running scan before its next file, and its reading at once: what is queued is
// dropped and the reads in flight are waited for, so that no file is opened after this returns.
// The scan joins those reads a moment later in any case.
inline void requestScanStop()
{
    AbortScan = true;
    if (ScanReadAhead)
        ScanReadAhead->stop();
}

// All four false, as at the program's start.
inline void resetScanFlags()
{
    Ready = Scanning = AbortScan = Compared = false;
    ScanReadAhead = nullptr;
}

} // namespace tandrel
