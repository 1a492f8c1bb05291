// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cups/cups.h>
// The PPD interface is deprecated but is still how CUPS and its filters read the turn.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

namespace sleevium {

// libcups, loaded the first time printing asks for it instead of with the program: with the
// libraries it brings (TLS, Kerberos, Avahi) it took a tenth of the start-up. Qt's print
// plugin links the same library and loads it when it prints, so this is that one, with its
// per-thread status. Only the functions used here.
struct CupsLibrary {
    decltype(&ippNewRequest) newRequest;
    decltype(&ippAddString) addString;
    decltype(&ippAddBoolean) addBoolean;
    decltype(&httpAssembleURIf) assembleUri;
    decltype(&cupsUser) user;
    decltype(&cupsDoRequest) doRequest;
    decltype(&ippFindAttribute) findAttribute;
    decltype(&ippFindNextAttribute) findNextAttribute;
    decltype(&ippGetInteger) getInteger;
    decltype(&ippDelete) deleteIpp;
    decltype(&cupsGetNamedDest) getNamedDest;
    decltype(&cupsFreeDests) freeDests;
    decltype(&cupsLastError) lastError;
    decltype(&cupsLastErrorString) lastErrorString;
    decltype(&cupsGetPPD2) getPPD2;
    decltype(&::ppdOpenFile) openPpdFile;
    decltype(&::ppdClose) closePpd;

    // Loaded once for the process; null when the library or one of its functions is missing.
    static const CupsLibrary* get();
};

} // namespace sleevium

#pragma GCC diagnostic pop
