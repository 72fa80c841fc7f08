/*
 * Compares the process's GDI object count at both ends of a scope and aborts on a rise or a fall;
 * objects owned by locals declared after the balance are released before its destructor counts.
 */
#include "gdi_balance.h"

#include <cstdio>
#include <cstdlib>

#include "zova_platform.h"

namespace zova::fuzz {

int GdiObjectCount() { return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)); }

GdiBalance::GdiBalance(const char* what) : what_(what), objectsAtStart_(GdiObjectCount()) {}

GdiBalance::~GdiBalance() {
    const int objectsAtEnd = GdiObjectCount();
    if (objectsAtEnd != objectsAtStart_) {
        std::fprintf(stderr, "==zova fuzz== GDI objects: %d before %s, %d after: %+d left behind\n", objectsAtStart_,
                     what_, objectsAtEnd, objectsAtEnd - objectsAtStart_);
        std::abort();
    }
}

}  // namespace zova::fuzz
