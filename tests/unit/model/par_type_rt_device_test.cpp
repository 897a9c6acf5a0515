// The RTD and thermocouple sets against the simulated conditioner.
#include "model_set_test.h"
#include "sim_device.h"

#include "device/comm_interface.h"
#include "device/serial_settings.h"
#include "model/par_type_r.h"
#include "model/par_type_t.h"
#include "text/number_text.h"

#include <vector>

namespace {

using CommandLines = std::vector<std::string>;

// Looks up the burnout status text in the resource database, so the device-information checks
// compare with whatever text the loaded language supplies.
std::string BurnoutText()
{
    return g_pResourceDatabase->GetParameterText("STATUS", "IDS_STATUS_RTD_BO");
}

// Channel 1 in °F with scales that do not convert to whole hundredths of °C, channel 2 in K.
void EditTemperatures(CParBase& set)
{
    // Each unit goes in before the scales it governs, so the scale texts are read in °F for
    // channel 1 and in K for channel 2. The upload must give back -40.3 even though it travels as
    // -40.1667 °C (-401667) and returns as -40.30006 °F.
    set.SetValueText(100, "1", true);
    set.SetValueText(1, "-40.3", true);
    set.SetValueText(2, "100.1", true);
    set.SetValueText(10000, "-1.50", true);
    set.SetValueText(10001, "2.25", true);
    set.SetValueText(101, "2", true);
    set.SetValueText(55, "2", true);
    set.SetValueText(51, "300.01", true);
    set.SetValueText(52, "350.55", true);
    set.SetValueText(103, "0", true);
    set.SetValueText(1050, "2", true);
    set.SetValueText(1051, "-8.000", true);
    set.SetValueText(58, "5", true);
    set.SetValueText(10007, "101.500", true);
    set.SetValueText(23000, "5", true);
    set.SetValueText(23002, "1", true);
    set.SetValueText(23004, "30", true);
}

class TemperatureDeviceTest : public ModelTest {};

// The port name is the model code behind a sim: prefix, and the display name repeats it; the
// round-trip helper connects through this port.
CSerialSettings SimPort(const std::string& code)
{
    CSerialSettings settings;
    settings.m_strPortName = "sim:" + code;
    settings.m_strDisplayName = settings.m_strPortName;
    return settings;
}

// A new conditioner uploads as a fresh set; the edited set goes down and comes back unchanged.
template <typename TSet>
void ExpectRoundTripThroughSimulatorPort(const std::string& code, TSet& edited)
{
    CCommInterface comm;
    comm.Connect(SimPort(code));
    // The lock object lives to the end of the function, so it covers both uploads and the download
    // between them.
    const auto lock = comm.Lock();
    // A new simulated device must upload exactly the defaults of a default-constructed set. Only
    // then does the second comparison prove that the download changed the device.
    EXPECT_EQ(Snapshot(Uploaded<TSet>(comm)), Snapshot(TSet()));
    Downloaded(comm, edited);
    EXPECT_EQ(Snapshot(Uploaded<TSet>(comm)), Snapshot(edited));
}

TEST_F(TemperatureDeviceTest, RtdSettingsSurviveDownloadAndUploadThroughASimulatorPort)
{
    // The input type is set before EditTemperatures because a type change on a set that is not
    // device-bound resets that channel's scales to the type's defaults. In the other order, the
    // edited channel-1 scales would be overwritten.
    CParTypeR edited;
    edited.SetValueText(0, "7", true);
    EditTemperatures(edited);
    edited.SetValueText(106, "0", true);
    edited.SetValueText(104, "19.875", true);
    edited.SetValueText(107, "0", true);
    ExpectRoundTripThroughSimulatorPort("Z9RXR-2", edited);
}

TEST_F(TemperatureDeviceTest, ThermocoupleSettingsSurviveDownloadAndUploadThroughASimulatorPort)
{
    CParTypeT edited;
    edited.SetValueText(0, "9", true);
    EditTemperatures(edited);
    edited.SetValueText(108, "1", true);
    // 77.77 °F is 25.4278 °C on the link, and that has to convert back to exactly 77.77.
    edited.SetValueText(110, "77.77", true);  // °F
    edited.SetValueText(109, "1", true);
    edited.SetValueText(111, "300.05", true);  // K
    ExpectRoundTripThroughSimulatorPort("Z9RXT", edited);
}

TEST_F(TemperatureDeviceTest, ADownloadSendsTemperaturesInCelsiusAndNeverATable)
{
    CSimDevice device("Z9RXT");
    CParTypeT set;
    set.SetValueText(100, "1", true);  // 32.0 … 1832.0 °F is 0 … 1000 °C
    set.SetValueText(108, "1", true);
    set.SetValueText(110, "212.00", true);
    set.SetValueText(101, "2", true);
    set.SetValueText(55, "2", true);
    set.SetValueText(51, "283.15", true);
    Downloaded(device.Comm(), set);

    // Device numbers are ten-thousandths of a degree Celsius whatever the channel's unit. Channel
    // 1's default 32.0 … 1832.0 °F arrives as 0 and 10000000, and the 212.00 °F on item 78 arrives
    // as 1000000 (100 °C).
    EXPECT_EQ(device.Link().Numbers(0, 12), std::vector<int>({0, 10000000}));
    EXPECT_EQ(device.Link().Numbers(0, 78), std::vector<int>({1000000}));
    // Channel 2's 283.15 K becomes 10.0000 °C (100000), and its default 1273.1 K becomes 999.95 °C
    // (9999500). Channel 2's item 78 stays 0 because only channel 1's value was edited.
    EXPECT_EQ(device.Link().Numbers(1, 12), std::vector<int>({100000, 9999500}));  // 1273.1 K
    EXPECT_EQ(device.Link().Numbers(1, 78), std::vector<int>({0}));
    // The unit itself travels unconverted: channel 1's °F selection is stored as 1 in item 9, and
    // Mode() must be back at 0 once the download is over.
    EXPECT_EQ(device.Link().Numbers(0, 9), std::vector<int>({1}));
    EXPECT_EQ(device.Link().Mode(), 0);

    const CommandLines commands = device.Commands();
    ASSERT_GE(commands.size(), 10u);
    // The download opens by selecting channel 1, asking for item 01 and setting it to 3. It closes
    // by asking again and setting it to 0. ASSERT_GE keeps both slices inside a short log.
    EXPECT_EQ(CommandLines(commands.begin(), commands.begin() + 5), CommandLines({"G01", "I01", "D", "I01", "D3"}));
    EXPECT_EQ(CommandLines(commands.end() - 4, commands.end()), CommandLines({"I01", "D", "I01", "D0"}));
    // Items the thermocouple model lacks must never be selected during the download, and every
    // item it carries must be.
    for (const int absent : {14, 17, 84, 95, 97})
        EXPECT_FALSE(device.SelectedItem(absent)) << absent;
    for (const int present : {9, 11, 12, 16, 74, 77, 78, 80, 91, 92})
        EXPECT_TRUE(device.SelectedItem(present)) << present;
}

// name labels a failing case; expected is the complete command log of one single write.
struct WriteCase {
    const char* name;
    int id;
    CommandLines expected;
};

// Single writes from the list of a device-bound set (modeGuard true), channel 1 selected before.
TEST_F(TemperatureDeviceTest, SingleWritesReachTheirItemsWithoutTheOperatingModeSwitch)
{
    CSimDevice device("Z9RXR");
    CParTypeR set;
    set.SetDeviceBound(true);
    set.SetValueText(101, "1", true);
    set.SetValueText(51, "-4.0", true);
    set.SetValueText(0, "5", true);
    set.SetValueText(105, "7.250", true);
    // Channel-2 items begin with G02 because channel 1 is selected before each write, while
    // channel-1 items need no selection. Scale 100 goes down as the pair of channel 2's scales:
    // -4.0 °F is -20 °C (-200000), and 100 °F is 37.7778 °C, rounded to 377778.
    const WriteCase cases[] = {
        {"input type", 0, {"I11", "D5"}},
        {"output type", 1050, {"G02", "I18", "D0"}},
        {"scale 100 % of channel 2 in °C", 52, {"G02", "I12", "D-200000 377778"}},  // -4 and 100 °F
        {"unit", 101, {"G02", "I09", "D1"}},
        {"burnout", 102, {"I74", "D2"}},
        {"wiring", 107, {"G02", "I75", "D1"}},
        {"wire resistance", 105, {"G02", "I76", "D72500"}},
    };
    for (const WriteCase& c : cases) {
        // Reselecting channel 1 and clearing the log before every write makes each case start from
        // the same selection and compare only its own commands.
        device.Comm().SelectChannel(1);
        device.ClearLog();
        set.WriteItemToDevice(device.Comm(), c.id, true);
        EXPECT_EQ(device.Commands(), c.expected) << c.name;
    }
    // 7.250 travels as 72500 and lands in channel 2's item 76. No expected list contains an I01
    // exchange, and Mode() must still be 0.
    EXPECT_EQ(device.Link().Numbers(1, 76), std::vector<int>({72500}));
    EXPECT_EQ(device.Link().Mode(), 0);
}

TEST_F(TemperatureDeviceTest, SingleReadsConvertTemperaturesIntoTheChannelsUnit)
{
    CSimDevice device("Z9RXT");
    CCommInterface& comm = device.Comm();
    // Channel 2 of the simulator is filled directly in device form: scales -100 … 400 °C, a 25 °C
    // value on item 78, and items 77 and 74 set to 1 and 0.
    comm.SelectChannel(2);
    comm.WriteItem(12, "-1000000 4000000");
    comm.WriteItem(78, "250000");
    comm.WriteItem(77, "1");
    comm.WriteItem(74, "0");
    CParTypeT set;
    set.SetDeviceBound(true);
    // The set's channel 2 is in °F and 101 is read last, so conversions use the set's unit: -100
    // °C reads as -148.0, 400 °C as 752.0 and 25 °C as 77.00. The final read of 101 then takes the
    // device's unit 0.
    set.SetValueText(101, "1", true);
    const struct {
        int id;
        const char* text;
    } reads[] = {{51, "-148.0"}, {52, "752.0"}, {111, "77.00"}, {109, "1"}, {103, "0"}, {101, "0"}};
    comm.SelectChannel(2);
    for (const auto& r : reads) {
        set.ReadItemFromDevice(comm, r.id);
        EXPECT_EQ(set.GetValueText(r.id), r.text) << r.id;
    }
}

TEST_F(TemperatureDeviceTest, AnUploadAsksOnlyForTheItemsTheModelHas)
{
    // Each model must select its own items and none of the other model's. For example, only the
    // RTD asks for 75, 76 and 87, and only the thermocouple asks for 25, 26, 77 and 78.
    const struct {
        const char* code;
        std::unique_ptr<CParBase> (*make)();
        std::vector<int> own;
        std::vector<int> foreign;
    } models[] = {
        {"Z9RXR", NewSet<CParTypeR>, {9, 11, 12, 16, 74, 75, 76, 87}, {14, 17, 25, 26, 77, 78, 84, 95, 97}},
        {"Z9RXT", NewSet<CParTypeT>, {9, 11, 12, 16, 25, 26, 74, 77, 78}, {14, 17, 75, 76, 84, 87, 95, 97}},
    };
    for (const auto& model : models) {
        CSimDevice device(model.code);
        const std::unique_ptr<CParBase> pSet = model.make();
        UploadInto(device.Comm(), *pSet);
        for (const int item : model.own)
            EXPECT_TRUE(device.SelectedItem(item)) << model.code << " " << item;
        for (const int item : model.foreign)
            EXPECT_FALSE(device.SelectedItem(item)) << model.code << " " << item;
        // No exchange of the upload may draw the reply E, and the upload must leave the model code
        // in item 61003.
        for (const z9sim::Exchange& exchange : device.Link().History())
            EXPECT_NE(exchange.reply, "E") << model.code << " " << exchange.command;
        EXPECT_EQ(pSet->GetValueText(61003), model.code);
    }
}

// The device's reply to a read-only item, as a fixed-point number.
int DeviceNumber(CCommInterface& comm, int channel, int item)
{
    // Channels are counted from 0 here but selected from 1, so channel index 1 means
    // SelectChannel(2).
    comm.SelectChannel(channel + 1);
    return ParseFixed(comm.ReadItem(item), false, 0);
}

TEST_F(TemperatureDeviceTest, RtdDeviceInformationShowsResistanceUntilTheSensorOrChannelFails)
{
    CSimDevice device("Z9RXR");
    CCommInterface& comm = device.Comm();
    // Signal index 1 feeds the set's channel 2, whose input display 60002 must start with 25.0°C.
    device.Link().SetInputSignal(1, 25.0);
    CParTypeR set;
    set.SetDeviceBound(true);
    set.ReadFromDevice(comm, PAR_GROUP_DEVICE_INFO);
    const std::string ohm = " (" + g_pResourceDatabase->GetParameterListText("PARAMETER", "UNIT", 8) + ")";
    // Expected resistances come straight from device item 87 with two decimals, so the test
    // follows the simulator's numbers instead of hard-coding them.
    const std::string resistance2 = FormatFixed(DeviceNumber(comm, 1, 87), 2);
    EXPECT_EQ(set.GetValueText(60004), FormatFixed(DeviceNumber(comm, 0, 87), 2));
    EXPECT_EQ(set.GetValueText(60005), resistance2);
    EXPECT_EQ(set.FormatValue(60005, 0, true), resistance2 + ohm);
    EXPECT_TRUE(set.GetValueText(60002).starts_with("25.0°C, ")) << set.GetValueText(60002);

    // Burnout on channel index 0 replaces 60004's resistance with the burnout text, which still
    // gets the Ω suffix when formatted with its unit. Channel 2's 60005 is untouched.
    device.Link().SetBurnout(0, true);
    set.ReadFromDevice(comm, PAR_GROUP_DEVICE_INFO);
    EXPECT_EQ(set.GetValueText(60004), BurnoutText());
    EXPECT_EQ(set.FormatValue(60004, 0, true), BurnoutText() + ohm);
    EXPECT_EQ(set.GetValueText(60005), resistance2);

    // After item 88 is written through channel 1, channel 2's resistance and input display read
    // back empty, even with the unit, while channel 1 keeps showing burnout.
    comm.SelectChannel(1);
    comm.WriteItem(88, "1");  // channel 1 only: channel 2's values are not available
    set.ReadFromDevice(comm, PAR_GROUP_DEVICE_INFO);
    EXPECT_EQ(set.GetValueText(60005), "");
    EXPECT_EQ(set.FormatValue(60005, 0, true), "");
    EXPECT_EQ(set.GetValueText(60002), "");
    EXPECT_EQ(set.GetValueText(60004), BurnoutText());
}

TEST_F(TemperatureDeviceTest, ThermocoupleDeviceInformationShowsColdJunctionAndVoltage)
{
    CSimDevice device("Z9RXT");
    CCommInterface& comm = device.Comm();
    device.Link().SetInputSignal(0, 50.0);
    CParTypeT set;
    set.SetDeviceBound(true);
    set.ReadFromDevice(comm, PAR_GROUP_DEVICE_INFO);
    // The junction temperature takes entry 0 of the TEMPSENSOR unit list, and the voltage takes
    // entry 5 of the PARAMETER list.
    const std::string celsius = " (" + g_pResourceDatabase->GetParameterListText("TEMPSENSOR", "UNIT", 0) + ")";
    const std::string millivolt = " (" + g_pResourceDatabase->GetParameterListText("PARAMETER", "UNIT", 5) + ")";
    // The junction comes from device item 26 with two decimals and the voltage from item 25 with
    // three. 60006 and 60008 are channel 1's entries; 60007 and 60009 are channel 2's.
    const std::string junction = FormatFixed(DeviceNumber(comm, 0, 26), 2);
    const std::string voltage = FormatFixed(DeviceNumber(comm, 0, 25), 3);
    EXPECT_EQ(set.GetValueText(60006), junction);
    EXPECT_EQ(set.FormatValue(60006, 0, true), junction + celsius);
    EXPECT_EQ(set.FormatValue(60008, 0, true), voltage + millivolt);
    EXPECT_EQ(set.GetValueText(60009), FormatFixed(DeviceNumber(comm, 1, 25), 3));

    // Burnout on channel index 0 replaces both channel-1 entries with the burnout text, while
    // channel 2's junction still shows the device value.
    device.Link().SetBurnout(0, true);
    set.ReadFromDevice(comm, PAR_GROUP_DEVICE_INFO);
    EXPECT_EQ(set.GetValueText(60006), BurnoutText());
    EXPECT_EQ(set.GetValueText(60008), BurnoutText());
    EXPECT_EQ(set.GetValueText(60007), FormatFixed(DeviceNumber(comm, 1, 26), 2));

    // With item 88 set to 2, channel 1's entries go empty, even formatted with their unit, while
    // channel 2's voltage is still filled.
    comm.SelectChannel(1);
    comm.WriteItem(88, "2");  // channel 2 only
    set.ReadFromDevice(comm, PAR_GROUP_DEVICE_INFO);
    EXPECT_EQ(set.GetValueText(60006), "");
    EXPECT_EQ(set.FormatValue(60008, 0, true), "");
    EXPECT_NE(set.GetValueText(60009), "");
}

} // namespace
