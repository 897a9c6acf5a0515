#pragma once

class CParBase;
class QLabel;

// The status text while the device is read: when the last poll could not read some settings'
// replies (they show as unknown), it names them, framed over the meters; otherwise it is
// hidden. shown is false while the trend graph covers the window.
void ShowUnreadableSettings(QLabel& statusText, const CParBase& set, bool shown);
