#pragma once
// Rates outside the Bxxx constants through TCSETS2/BOTHER. Kept apart because the kernel's
// termios definitions clash with <termios.h>.

// Sets both directions of fd to rate bits per second, leaving every other setting.
bool setCustomBaud(int fd, int rate);
// The output rate the driver holds, in bits per second.
bool readCustomBaud(int fd, int& rate);
