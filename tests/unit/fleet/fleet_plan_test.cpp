/*
 * Checks that a fleet plan, a CSV table whose rows name a config file, a model and a port, loads
 * into FleetPlan rows or is refused with a CBadPlan that names each bad row. It also checks where
 * a retry plan's path goes. Each test writes its text to plan.csv through Plan and loads it
 * through Load, against dc.cfg of model Z9RXV and tc.cfg of model Z9RXT, which SetUp creates.
 */
#include "fleet_test_support.h"

#include "cli/config_file_io.h"
#include "fleet/fleet_plan.h"
#include "model/par_base.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class FleetPlanTest : public FleetTest {
protected:
    void SetUp() override
    {
        FleetTest::SetUp();
        NewFile("dc.cfg", "Z9RXV", {"P23003=3"});
        NewFile("tc.cfg", "Z9RXT", {"P23003=2"});
    }

    std::string Plan(const std::string& text)
    {
        // Binary mode keeps the bytes as given, so the byte order mark and CRLF line ends in the
        // tests reach the loader unchanged.
        std::ofstream(File("plan.csv"), std::ios::binary) << text;
        return File("plan.csv");
    }

    FleetPlan Load(const std::string& text) { return LoadPlan(Plan(text), {OpenConfigFile, CreateSetForModel}); }
};

TEST_F(FleetPlanTest, ReadsRowsByTheHeadersColumnsSkippingCommentsAndQuotes)
{
    const FleetPlan plan = Load("\xEF\xBB\xBF# plant A\r\nfile,model,port,tag\r\n\r\n"
                                "dc.cfg,z9rxv,sim:Z9RXV,\"line 1, oven\"\r\n# spare\r\ntc.cfg,Z9RXT-2,/dev/ttyUSB3,\"say \"\"hi\"\"\"\r\n");
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_EQ(plan.rows[0].nLine, 4);
    EXPECT_EQ(plan.rows[0].strPort, "sim:Z9RXV");
    EXPECT_EQ(plan.rows[0].strTag, "line 1, oven");
    EXPECT_EQ(plan.rows[0].pSet->ModelCode(), "Z9RXV");
    EXPECT_EQ(plan.rows[1].strTag, "say \"hi\"");
    // A bare device node is taken, with a warning naming the row.
    ASSERT_EQ(plan.warnings.size(), 1u);
    EXPECT_NE(plan.warnings[0].find("line 6"), std::string::npos) << plan.warnings[0];
    EXPECT_EQ(PlanText(plan, {&plan.rows[1]}), "file,model,port,tag\ntc.cfg,Z9RXT-2,/dev/ttyUSB3,\"say \"\"hi\"\"\"\n");
}

TEST_F(FleetPlanTest, RefusesABadPlanNamingEachRowAndWhy)
{
    struct Case {
        std::string text;
        std::vector<std::string> said;
    };
    // Every case must be refused with each listed piece in the message; the last case has two bad
    // rows and expects both named, so the loader reports all of them, not just the first.
    std::vector<Case> cases = {
        {"port,file\nsim:Z9RXV,dc.cfg\n", {"no column model"}},
        {"port,model,file\nsim:Z9RXV,Z9RXQ,dc.cfg\n", {"line 2", "Z9RXQ"}},
        {"port,model,file\nsim:Z9RXV,Z9RXV,tc.cfg\n", {"line 2", "tc.cfg is a file of Z9RXT, but the row names Z9RXV"}},
        {"port,model,file\nsim:Z9RXV,Z9RXV,dc.cfg\nsim:z9rxv,Z9RXV,dc.cfg\n", {"line 3", "sim:z9rxv", "line 2"}},
        {"port,model,file\nsim:Z9RXV,Z9RXV,missing.cfg\n", {"line 2", "missing.cfg cannot be read"}},
        {"port,model,file,expect\nsim:Z9RXV,Z9RXV,dc.cfg,abc\n", {"line 2", "abc"}},
        {"port,model,file\nsim:Z9RXV,,dc.cfg\nsim:Z9RXT,Z9RXT,\"tc.cfg\n", {"line 2", "line 3", "not closed"}},
    };
#ifndef _WIN32  // Windows grants links to administrators only
    // The same port twice, once through a link.
    std::filesystem::create_symlink(File("dc.cfg"), File("link-to-port"));
    cases.push_back({"port,model,file\n" + File("link-to-port") + ",Z9RXV,dc.cfg\n" + File("dc.cfg") + ",Z9RXV,dc.cfg\n", {"line 3"}});
#endif
    for (const Case& c : cases) {
        try {
            Load(c.text);
            ADD_FAILURE() << "taken: " << c.text;
        } catch (const CBadPlan& bad) {
            for (const std::string& said : c.said)
                EXPECT_NE(bad.m_strMessage.find(said), std::string::npos) << bad.m_strMessage;
        }
    }
    EXPECT_THROW(LoadPlan(File("none.csv"), {OpenConfigFile, CreateSetForModel}), CBadPlan);
}

TEST(RetryPlanPath, LiesBesideThePlanWithOneSuffix)
{
    // The suffix goes before the extension, and a path that already carries it comes back
    // unchanged, so retrying a retry plan does not stack suffixes.
    EXPECT_EQ(RetryPlanPath("/plant/a.csv"), "/plant/a.retry.csv");
    EXPECT_EQ(RetryPlanPath("/plant/a.retry.csv"), "/plant/a.retry.csv");
}

} // namespace
