// The four flags, and nothing else, that coordinate a scan with the handlers that run inside its message
// pump.
#pragma once

namespace tandrel {

inline bool Ready = false; // the wait timer has ticked once: file-list changes may scan
inline bool Scanning = false; // a scan runs
inline bool AbortScan = false; // stop the running scan before its next file
inline bool Compared = false; // the Old Version column holds a loaded list: highlight

// All four false, as at the program's start.
inline void resetScanFlags()
{
    Ready = Scanning = AbortScan = Compared = false;
}

} // namespace tandrel
