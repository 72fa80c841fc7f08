// The frame around every exported function: whatever the body throws, the
// caller gets the export's failure value, and what the body owned is released.
#include <new>
#include <stdexcept>
#include <string>

#include "boundary/guarded_call.h"
#include "test_support.h"
#include "zova.h"
#include "zova_gdi_guards.h"

namespace {

// Small lambdas are passed to zova::GuardedCall: first bodies that return normally, then bodies
// that throw through a function pointer taken from the test parameter. The first argument is the
// value expected back after a throw, and the result type is spelled out where that value would not
// name it, as with nullptr for an HBITMAP. The fixtures count GDI objects, so a test must delete
// the bitmaps it makes outside a guarded body.
class GuardedCall : public zova::test::GdiLeakCheck {};

TEST_F(GuardedCall, HandsOnWhatTheBodyReturns) {
    EXPECT_EQ(zova::GuardedCall(0, [] { return 7; }), 7);
    EXPECT_EQ(zova::GuardedCall(ZOVA_NO_LOOP_COUNT, [] { return 0; }), 0) << "0 is an answer, not the failure";
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
    EXPECT_EQ(zova::GuardedCall<HBITMAP>(nullptr, [&] { return bitmap; }), bitmap);
    DeleteObject(bitmap);
}

// One kind of throw. The text in `what` becomes part of the test's name, so it has to be unique
// and made of letters, digits and underscores.
struct ThrownCase {
    const char* what;
    void (*thrower)();
    DWORD reason;  // the last error the caller finds
};

class GuardedCallThrown : public zova::test::GdiLeakCheck, public ::testing::WithParamInterface<ThrownCase> {};

TEST_P(GuardedCallThrown, GivesTheFailureValueOfEveryResultType) {
    const auto thrower = GetParam().thrower;
    // The value after thrower() differs from the failure value (5 against 0), so a body that ran
    // on past the throw would be noticed.
    EXPECT_EQ(zova::GuardedCall<HZOVA>(0, [&] { thrower(); return HZOVA{5}; }), 0);
    EXPECT_EQ(zova::GuardedCall(ZOVA_TYPE_UNKNOWN, [&] { thrower(); return ZOVA_TYPE_GIF; }), ZOVA_TYPE_UNKNOWN);
    EXPECT_EQ(zova::GuardedCall(ZOVA_NO_TRANSPARENT_COLOUR, [&] { thrower(); return RGB(1, 2, 3); }),
              ZOVA_NO_TRANSPARENT_COLOUR);
    HBITMAP kept = CreateBitmap(1, 1, 1, 1, nullptr);
    // Cleared here so that the reason read below comes from the last guarded call and not from the
    // three before it.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(zova::GuardedCall<HBITMAP>(nullptr, [&] { thrower(); return kept; }), nullptr);
    // Read before DeleteObject, which could change the last error.
    EXPECT_EQ(GetLastError(), GetParam().reason);
    DeleteObject(kept);
}

TEST_P(GuardedCallThrown, ReleasesWhatTheBodyOwnedWhenItThrew) {
    const auto thrower = GetParam().thrower;
    const int result = zova::GuardedCall(0, [&] {
        zova::BitmapObject made(CreateBitmap(8, 8, 1, 1, nullptr));
        // 2 keeps a failed CreateBitmap apart from the 0 expected after the throw.
        if (!made) return 2;
        thrower();
        return 1;
    });
    EXPECT_EQ(result, 0);
    // The fixture's GDI count shows the bitmap deleted on the way out.
}

// The int derives from no exception class, so a handler for std::exception alone would let it
// through.
INSTANTIATE_TEST_SUITE_P(Throws, GuardedCallThrown,
                         ::testing::Values(ThrownCase{"bad_alloc", [] { throw std::bad_alloc(); }, ERROR_NOT_ENOUGH_MEMORY},
                                           ThrownCase{"runtime_error", [] { throw std::runtime_error("x"); }, ERROR_INVALID_DATA},
                                           ThrownCase{"int", [] { throw 42; }, ERROR_INVALID_DATA}),
                         [](const ::testing::TestParamInfo<ThrownCase>& info) { return std::string(info.param.what); });

}  // namespace
