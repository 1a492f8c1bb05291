// SPDX-License-Identifier: GPL-3.0-or-later
#include "CupsLibrary.h"

#include <dlfcn.h>

namespace sleevium {

namespace {

template <typename Function> bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const CupsLibrary* load()
{
    // Never unloaded: Qt's print plugin may hold it as well.
    void* library = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static CupsLibrary cups;
    const bool complete = resolve(library, "ippNewRequest", cups.newRequest) &&
                          resolve(library, "ippAddString", cups.addString) &&
                          resolve(library, "ippAddBoolean", cups.addBoolean) &&
                          resolve(library, "httpAssembleURIf", cups.assembleUri) &&
                          resolve(library, "cupsUser", cups.user) &&
                          resolve(library, "cupsDoRequest", cups.doRequest) &&
                          resolve(library, "ippFindAttribute", cups.findAttribute) &&
                          resolve(library, "ippFindNextAttribute", cups.findNextAttribute) &&
                          resolve(library, "ippGetInteger", cups.getInteger) &&
                          resolve(library, "ippDelete", cups.deleteIpp) &&
                          resolve(library, "cupsGetNamedDest", cups.getNamedDest) &&
                          resolve(library, "cupsFreeDests", cups.freeDests) &&
                          resolve(library, "cupsLastError", cups.lastError) &&
                          resolve(library, "cupsLastErrorString", cups.lastErrorString) &&
                          resolve(library, "cupsGetPPD2", cups.getPPD2) &&
                          resolve(library, "ppdOpenFile", cups.openPpdFile) &&
                          resolve(library, "ppdClose", cups.closePpd);
    return complete ? &cups : nullptr;
}

} // namespace

const CupsLibrary* CupsLibrary::get()
{
    static const CupsLibrary* const cups = load();
    return cups;
}

} // namespace sleevium
