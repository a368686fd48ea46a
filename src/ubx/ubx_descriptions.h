// The English descriptions of the catalogue's messages, one function per message.
#pragma once

#include <string>

// UbxMessageView is only named in references here, so a forward declaration is enough and the
// catalogue's header stays out; code that looks inside a view includes ubx_message_view.h.
struct UbxMessageView;

// The functions all share this signature, so one function pointer type fits any of them, and a new
// one must keep it to stay interchangeable. The text goes back through out, not through a return
// value.
void describeNavPvt(const UbxMessageView& m, std::string& out);
void describeNavPosllh(const UbxMessageView& m, std::string& out);
void describeNavVelned(const UbxMessageView& m, std::string& out);
void describeNavSol(const UbxMessageView& m, std::string& out);
void describeNavDop(const UbxMessageView& m, std::string& out);
void describeNavSat(const UbxMessageView& m, std::string& out);
void describeNavSvinfo(const UbxMessageView& m, std::string& out);
void describeNavStatus(const UbxMessageView& m, std::string& out);
void describeNavTimegps(const UbxMessageView& m, std::string& out);
void describeNavTimeutc(const UbxMessageView& m, std::string& out);
void describeNavEoe(const UbxMessageView& m, std::string& out);
void describeMonVer(const UbxMessageView& m, std::string& out);
void describeAck(const UbxMessageView& m, std::string& out);
void describeNak(const UbxMessageView& m, std::string& out);
void describeCfgMsg(const UbxMessageView& m, std::string& out);
void describeCfgPrt(const UbxMessageView& m, std::string& out);
void describeCfgRate(const UbxMessageView& m, std::string& out);
void describeCfgValset(const UbxMessageView& m, std::string& out);
