/*
 * Sets and reads a rate through the driver's termios2 settings, reading the present ones first so
 * that the rest is kept.
 */
#include "platform/custom_baud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool setCustomBaud(int fd, int rate) {
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  // The input rate has its own bits, IBSHIFT higher, so both sets are replaced.
  tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  tio.c_ispeed = static_cast<speed_t>(rate);
  tio.c_ospeed = static_cast<speed_t>(rate);
  return ioctl(fd, TCSETS2, &tio) == 0;
}

bool readCustomBaud(int fd, int& rate) {
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) != 0) return false;
  rate = static_cast<int>(tio.c_ospeed);
  return true;
}
