#include "maintenance/calib_sequence.h"

#include <gtest/gtest.h>

namespace {

struct Seen {
    bool idle;
    bool busy;
    bool fresh;
};

void ExpectView(const CCalibSequence::View& view, Seen seen)
{
    EXPECT_EQ(view.idle, seen.idle);
    EXPECT_EQ(view.busy, seen.busy);
    EXPECT_EQ(view.fresh, seen.fresh);
}

TEST(CalibSequenceTest, ACompleteCalibration)
{
    CCalibSequence s;
    ExpectView(s.Update(false, true, true), {true, false, true});
    s.Start();
    // The device has not reported the mode yet.
    ExpectView(s.Update(false, true, true), {true, false, true});
    EXPECT_TRUE(s.Started());
    ExpectView(s.Update(true, true, true), {false, true, true});
    s.Capture();
    ExpectView(s.Update(true, true, true), {false, true, false});
    ExpectView(s.Update(true, true, true), {false, true, true});
    s.Finish();
    // Until the device leaves the mode, the values stay hidden.
    ExpectView(s.Update(true, true, true), {false, false, true});
    ExpectView(s.Update(false, true, true), {true, false, true});
    EXPECT_FALSE(s.Started());
    EXPECT_FALSE(s.NeedsCancel(false));
}

TEST(CalibSequenceTest, DisabledIsNeitherIdleNorBusyAndEnablingAgainClearsTheFlags)
{
    CCalibSequence s;
    s.Update(false, true, true);
    s.Start();
    ExpectView(s.Update(false, false, true), {false, false, true});
    EXPECT_TRUE(s.Started());
    s.Update(false, true, true);
    EXPECT_FALSE(s.Started());
}

TEST(CalibSequenceTest, LeavingCancelsWhileInTheModeOrStartedAndNotFinishing)
{
    CCalibSequence s;
    EXPECT_FALSE(s.NeedsCancel(false));
    EXPECT_TRUE(s.NeedsCancel(true));
    s.Start();
    EXPECT_TRUE(s.NeedsCancel(false));
    s.Finish();
    EXPECT_FALSE(s.NeedsCancel(false));
    // A Cancel or Set the device did not act on: it still reports the mode.
    EXPECT_TRUE(s.NeedsCancel(true));
}

}  // namespace
