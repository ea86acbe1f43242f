// libcups loaded when a CUPS printer is first used rather than when the
// program starts. Linking libcups brings some thirty libraries (Kerberos,
// GnuTLS, Avahi, D-Bus, ...) whose loading and start-up cost every run
// about 5 ms, which is more than most of vxutil's commands take in all:
// vxutil links the functions of cups_on_demand.cpp in its place, which
// open libcups.so.2 on the first call and hand each call on to it. The
// program (vx) links libcups itself. With no libcups to be had, every
// call fails as it does without a server (no connection is ever made).
#pragma once

namespace vx {

// True when libcups could be loaded (it is, by the first call that needs
// it).
bool CupsLoaded();

}  // namespace vx
