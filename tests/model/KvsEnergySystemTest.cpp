/*
 * Tests TKvsEnergySystem through its public setters, change handlers and whole-system operations,
 * using gtest. Each announced input must store a new value and fire its change code exactly once.
 * Field properties store silently, and negative, NaN or out-of-range values (duty points outside 1
 * to 10) are refused with no trace. Handlers are keyed by owner address and optional key, added
 * directly or through the scoped KvsEnergySystemChangeRegistration; they must run in registration
 * order, survive edits of the handler list mid-call and see nested changes depth first. Clear and
 * Clone must announce only changed inputs in one fixed visiting order, and IsEqual must notice a
 * change in any single input.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "NamedCase.h"

#include "KvsEnergy.h"
#include "KvsUnitConversion.h"

namespace {

using testsupport::PrintTo;

using V = TKvsEnergySystemValue;
using Codes = std::vector<V>;

// A handler's call as "<handler><code>" ("a41"). Built by appending: g++ 12 warns of an overlap
// (-Wrestrict) that cannot happen in "a" + std::to_string(...) when optimising.
std::string callText(char handler, V code)
{
    std::string text(1, handler);
    text.append(std::to_string(static_cast<int>(code)));
    return text;
}

// Records every change a system announces.
class CodeRecorder
{
public:
    // Registers under the recorder's own address as owner, so one recorder holds at most one
    // keyless handler on a system.
    explicit CodeRecorder(TKvsEnergySystem &system)
    {
        bool ok = false;
        m_registration = KvsEnergySystemChangeRegistration(
            ok, system, this,
            [this](TKvsEnergySystem *, TKvsEnergySystemValue code) { codes.push_back(code); });
        // A refused registration would leave the recorder silently empty and let every "nothing
        // announced" check pass, so the failure is reported here.
        EXPECT_TRUE(ok);
    }
    // Codes in the order they were announced, duplicates kept, so tests can check both count and
    // order with one comparison.
    Codes codes;

private:
    // Declared after codes, so it is destroyed first: the handler is removed before the vector it
    // appends to goes away.
    KvsEnergySystemChangeRegistration m_registration;
};

// Puts a motor-power unit and a calculation variant in place for one test.
class ProjectSwitches
{
public:
    // Both sources are read when a value is computed, not when a system is built, so they can be
    // swapped under an existing system.
    ProjectSwitches(bool powerInKw, TKvsCompatibilityMode mode)
    {
        SetPowerKwSelectedSource([powerInKw] { return powerInKw; });
        SetCompatibilityModeSource([mode] { return mode; });
    }
    // Resetting to empty functions keeps one test's unit and mode from leaking into the next test,
    // which may not install its own.
    ~ProjectSwitches()
    {
        SetPowerKwSelectedSource({});
        SetCompatibilityModeSource({});
    }
    // Copying is refused so the reset in the destructor runs once per installed pair.
    ProjectSwitches(const ProjectSwitches &) = delete;
    ProjectSwitches &operator=(const ProjectSwitches &) = delete;
};

// One input written through its setter, with a value that differs from a fresh system's.
struct SetterCase
{
    // Used as the gtest parameter name, so it must be unique across cases and contain only
    // letters, digits and underscores.
    const char *name;
    std::function<void(TKvsEnergySystem &)> write;
    // Reads back through the getter, so a setter that announces but does not store still fails.
    std::function<bool(const TKvsEnergySystem &)> holdsNewValue;
    V expectedCode;
};

// Indexed inputs use points inside 1 to 10 (3, 10, 1, 7), so none of these writes is refused as
// out of range.
std::vector<SetterCase> setterCases()
{
    using S = TKvsEnergySystem;
    return {
        {"Alternate_Rate", [](S &s) { s.SetAlternate_Rate(0.2F); },
         [](const S &s) { return s.Alternate_Rate() == 0.2F; }, V::esvUtility_AlternateRate},
        {"Application_Type", [](S &s) { s.SetApplication_Type(1); },
         [](const S &s) { return s.Application_Type() == 1; }, V::esvApplication_Type},
        {"Bypass_Required", [](S &s) { s.SetBypass_Required(1); },
         [](const S &s) { return s.Bypass_Required() == 1; }, V::esvBypassRequired},
        {"Days_PerWeek", [](S &s) { s.SetDays_PerWeek(5); }, [](const S &s) { return s.Days_PerWeek() == 5; },
         V::esvOperation_DaysPerWeek},
        {"Demand_Charge", [](S &s) { s.SetDemand_Charge(12.5F); },
         [](const S &s) { return s.Demand_Charge() == 12.5F; }, V::esvUtility_DemandCharge},
        {"Demand_Rebate", [](S &s) { s.SetDemand_Rebate(3.0F); },
         [](const S &s) { return s.Demand_Rebate() == 3.0F; }, V::esvUtility_DemandChargeRebate},
        {"Drive_MotorEfficiency", [](S &s) { s.SetDrive_MotorEfficiency(96.0F); },
         [](const S &s) { return s.Drive_MotorEfficiency() == 96.0F; }, V::esvDrive_MotorEfficiency},
        {"Drive_Sell_Price", [](S &s) { s.SetDrive_Sell_Price(4500.0F); },
         [](const S &s) { return s.Drive_Sell_Price() == 4500.0F; }, V::esvDrive_Price},
        {"Flow_Control", [](S &s) { s.SetFlow_Control(4); }, [](const S &s) { return s.Flow_Control() == 4; },
         V::esvFlow_Type},
        {"Flow_IsAcrossTheLine", [](S &s) { s.SetFlow_IsAcrossTheLine(true); },
         [](const S &s) { return s.Flow_IsAcrossTheLine(); }, V::esvFlow_IsAcrossTheLine},
        {"Hours_PerDay", [](S &s) { s.SetHours_PerDay(24); },
         [](const S &s) { return s.Hours_PerDay() == 24; }, V::esvOperation_HoursPerDay},
        {"Hours_PerYear", [](S &s) { s.SetHours_PerYear(4000); },
         [](const S &s) { return s.Hours_PerYear() == 4000; }, V::esvOperation_HoursPerYear},
        {"HoursSelect", [](S &s) { s.SetHoursSelect(1); }, [](const S &s) { return s.HoursSelect() == 1; },
         V::esvOperation_HoursSelection},
        {"Installation_Cost", [](S &s) { s.SetInstallation_Cost(800.0F); },
         [](const S &s) { return s.Installation_Cost() == 800.0F; }, V::esvDrive_InstallationCost},
        {"Kw_Kva", [](S &s) { s.SetKw_Kva(1); }, [](const S &s) { return s.Kw_Kva() == 1; }, V::esvKwKva},
        {"Motor_EfficiencyLostPerRewind", [](S &s) { s.SetMotor_EfficiencyLostPerRewind(1.5F); },
         [](const S &s) { return s.Motor_EfficiencyLostPerRewind() == 1.5F; },
         V::esvMotor_EfficiencyLostPerRewind},
        {"Motor_NumberOfTimesRewound", [](S &s) { s.SetMotor_NumberOfTimesRewound(2.0F); },
         [](const S &s) { return s.Motor_NumberOfTimesRewound() == 2.0F; }, V::esvMotor_NumberOfTimesRewound},
        {"Motor_Price", [](S &s) { s.SetMotor_Price(900.0F); },
         [](const S &s) { return s.Motor_Price() == 900.0F; }, V::esvMotor_Price},
        {"Motor_Rpm", [](S &s) { s.SetMotor_Rpm(1780); }, [](const S &s) { return s.Motor_Rpm() == 1780; },
         V::esvMotor_Rpm},
        {"Mtr_Eff", [](S &s) { s.SetMtr_Eff(95.0F); }, [](const S &s) { return s.Mtr_Eff() == 95.0F; },
         V::esvMotor_Efficiency},
        {"Mtr_Hp", [](S &s) { s.SetMtr_Hp(10.0F); }, [](const S &s) { return s.Mtr_Hp() == 10.0F; },
         V::esvMotor_PowerHp},
        {"Mtr_Kw", [](S &s) { s.SetMtr_Kw(7.5F); }, [](const S &s) { return s.Mtr_Kw() == 7.5F; },
         V::esvMotor_PowerKw},
        {"Systems", [](S &s) { s.SetSystems(3); }, [](const S &s) { return s.Systems() == 3; },
         V::esvNumberOfSystems},
        {"Utility_MotorPowerRebate", [](S &s) { s.SetUtility_MotorPowerRebate(20.0F); },
         [](const S &s) { return s.Utility_MotorPowerRebate() == 20.0F; }, V::esvUtility_MotorPowerRebate},
        {"Utility_MotorPowerRebateInterval", [](S &s) { s.SetUtility_MotorPowerRebateInterval(1); },
         [](const S &s) { return s.Utility_MotorPowerRebateInterval() == 1; },
         V::esvUtility_MotorPowerRebateInterval},
        {"Utility_MotorPowerRebatePer", [](S &s) { s.SetUtility_MotorPowerRebatePer(1); },
         [](const S &s) { return s.Utility_MotorPowerRebatePer() == 1; }, V::esvUtility_MotorPowerRebatePer},
        {"Utility_Rate", [](S &s) { s.SetUtility_Rate(0.11F); },
         [](const S &s) { return s.Utility_Rate() == 0.11F; }, V::esvUtility_Rate},
        {"Weeks_PerYear", [](S &s) { s.SetWeeks_PerYear(52); },
         [](const S &s) { return s.Weeks_PerYear() == 52; }, V::esvOperation_WeeksPerYear},
        {"Flow_Percent", [](S &s) { s.SetFlow_Percent(3, 80); },
         [](const S &s) { return s.Flow_Percent(3) == 80; }, V::esvFlow_Percent},
        {"Flow_PercentLabel", [](S &s) { s.SetFlow_PercentLabel(10, QStringLiteral("Night")); },
         [](const S &s) { return s.Flow_PercentLabel(10) == QStringLiteral("Night"); },
         V::esvFlow_PercentLabel},
        {"Flow_Time", [](S &s) { s.SetFlow_Time(1, 25); }, [](const S &s) { return s.Flow_Time(1) == 25; },
         V::esvFlow_Time},
        {"Peak_Select", [](S &s) { s.SetPeak_Select(7, true); }, [](const S &s) { return s.Peak_Select(7); },
         V::esvFlow_IsPeak},
    };
}

// Empty fixture: all per-case data comes from GetParam().
class EnergySystemSetter : public ::testing::TestWithParam<SetterCase>
{
};

} // namespace

// A fresh system per case, so the new value always differs from the stored one on the first write.
TEST_P(EnergySystemSetter, StoresAndAnnouncesOnceThenIgnoresTheSameValue)
{
    const SetterCase &c = GetParam();
    TKvsEnergySystem system;
    CodeRecorder recorder(system);
    // The first write must both store and announce; the recorder must hold exactly the expected
    // code, not that code plus a follower such as the kW of an hp write.
    c.write(system);
    EXPECT_TRUE(c.holdsNewValue(system));
    EXPECT_EQ(recorder.codes, Codes{c.expectedCode});
    // Same value again: the setter must compare with the stored value and stay silent when they
    // match.
    c.write(system);
    EXPECT_EQ(recorder.codes.size(), 1U) << "the same value again must fire nothing";
}

// setterCases() is called once at registration; each element becomes one test named by its name
// field.
INSTANTIATE_TEST_SUITE_P(EveryAnnouncedInput, EnergySystemSetter, ::testing::ValuesIn(setterCases()),
                         [](const ::testing::TestParamInfo<SetterCase> &info) {
                             return std::string(info.param.name);
                         });

// These setters store the value but never call the handlers, so the recorder must stay empty while
// the getters still see the writes.
TEST(EnergySystem, FieldPropertiesStoreWithoutAnnouncing)
{
    TKvsEnergySystem system;
    CodeRecorder recorder(system);
    system.SetApplication_Description(QStringLiteral("Supply fan 2"));
    system.SetAutoSearchChanged(true);
    system.SetAutoSearchDrive(true);
    system.SetCatalog_Number(QStringLiteral("VX-40"));
    system.SetFla(52.0F);
    system.SetHead(-3.0F); // no checks either: a negative value is kept
    system.SetUtility_Name(QStringLiteral("City Power"));
    system.SetVoltage(2);
    EXPECT_TRUE(recorder.codes.empty());
    EXPECT_EQ(system.Catalog_Number(), QStringLiteral("VX-40"));
    EXPECT_EQ(system.Head(), -3.0F);
    EXPECT_EQ(system.Voltage(), 2);
}

// Each case writes into its own fresh system and compares it with a second fresh system, so a
// refused write must leave every input, not just the written one, unchanged.
TEST(EnergySystem, RefusedWritesKeepTheOldValueAndAnnounceNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(TKvsEnergySystem &)> write;
    };
    // NaN never equals itself, so these cases show that a NaN is refused outright.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"NegativeEfficiency", [](TKvsEnergySystem &s) { s.SetMtr_Eff(-1.0F); }},
        {"NaNRate", [nan](TKvsEnergySystem &s) { s.SetUtility_Rate(nan); }},
        {"NegativeHp", [](TKvsEnergySystem &s) { s.SetMtr_Hp(-10.0F); }},
        {"NaNKw", [nan](TKvsEnergySystem &s) { s.SetMtr_Kw(nan); }},
        {"NegativePrice", [](TKvsEnergySystem &s) { s.SetDrive_Sell_Price(-0.01F); }},
        {"NegativeRpm", [](TKvsEnergySystem &s) { s.SetMotor_Rpm(-5); }},
        {"PeakOfPoint11", [](TKvsEnergySystem &s) { s.SetPeak_Select(11, true); }},
        {"PercentOfPoint0", [](TKvsEnergySystem &s) { s.SetFlow_Percent(0, 50); }},
        {"TimeOfPointMinus1", [](TKvsEnergySystem &s) { s.SetFlow_Time(-1, 50); }},
        {"LabelOfPoint11", [](TKvsEnergySystem &s) { s.SetFlow_PercentLabel(11, QStringLiteral("x")); }},
        // Negative zero equals the stored zero.
        {"NegativeZeroRate", [](TKvsEnergySystem &s) { s.SetUtility_Rate(-0.0F); }},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop body.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TKvsEnergySystem system;
        TKvsEnergySystem untouched;
        CodeRecorder recorder(system);
        c.write(system);
        EXPECT_TRUE(recorder.codes.empty());
        bool ok = false;
        // IsEqual returns the comparison and reports through ok whether it could compare at all;
        // both must hold.
        EXPECT_TRUE(system.IsEqual(ok, &untouched));
        EXPECT_TRUE(ok);
    }
}

// Only Motor_Rpm refuses negatives among the integer inputs; these two store -5 and -1 and
// announce them in write order.
TEST(EnergySystem, SignedIntegerInputsOtherThanRpmAcceptNegativeValues)
{
    TKvsEnergySystem system;
    CodeRecorder recorder(system);
    system.SetApplication_Type(-5);
    system.SetKw_Kva(-1);
    EXPECT_EQ(system.Application_Type(), -5);
    EXPECT_EQ(system.Kw_Kva(), -1);
    EXPECT_EQ(recorder.codes, (Codes{V::esvApplication_Type, V::esvKwKva}));
}

// Every point 1 to 10 is filled first, so a zero, empty or false read at an outside index can only
// come from a refused read, not from an unset slot.
TEST(EnergySystem, DutyPointReadsOutsideOneToTenAnswerNothing)
{
    TKvsEnergySystem system;
    for (int point = 1; point <= 10; ++point) {
        system.SetFlow_Percent(point, 50);
        system.SetFlow_Time(point, 10);
        system.SetFlow_PercentLabel(point, QStringLiteral("p"));
        system.SetPeak_Select(point, true);
    }
    // 0 and 11 sit next to the valid range, and -1 and 1000 are further out, so neither edge nor
    // large indexes may reach the stored points.
    for (const int point : {0, 11, -1, 1000}) {
        SCOPED_TRACE(point);
        EXPECT_EQ(system.Flow_Percent(point), 0);
        EXPECT_EQ(system.Flow_Time(point), 0);
        EXPECT_TRUE(system.Flow_PercentLabel(point).isEmpty());
        EXPECT_FALSE(system.Peak_Select(point));
    }
}

// The unit switch stays on hp so only the compatibility mode varies; the factor is 0.7457 kW/hp
// under bcmKorvane and 0.746 under bcmDravell.
TEST(EnergySystem, MotorPowersFollowEachOtherWithOneCodePerWrite)
{
    struct Case
    {
        const char *name;
        TKvsCompatibilityMode mode;
        bool writeKw;
        float value;
        double expectedHp;
        double expectedKw;
        V expectedCode;
    };
    const std::vector<Case> cases = {
        // 10 hp x 0.7457 kW/hp = 7.457 kW
        {"HpKorvane", TKvsCompatibilityMode::bcmKorvane, false, 10.0F, 10.0, 7.457, V::esvMotor_PowerHp},
        // 7.5 kW / 0.7457 kW/hp = 10.057664...
        {"KwKorvane", TKvsCompatibilityMode::bcmKorvane, true, 7.5F, 7.5 / 0.7457, 7.5, V::esvMotor_PowerKw},
        // 10 hp x 0.746 kW/hp = 7.46 kW
        {"HpDravell", TKvsCompatibilityMode::bcmDravell, false, 10.0F, 10.0, 7.46, V::esvMotor_PowerHp},
        // 14.92 kW / 0.746 kW/hp = 20 hp
        {"KwDravell", TKvsCompatibilityMode::bcmDravell, true, 14.92F, 20.0, 14.92, V::esvMotor_PowerKw},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Scoped to one case: the switches are removed before the next case installs its own mode.
        const ProjectSwitches switches(false, c.mode);
        TKvsEnergySystem system;
        CodeRecorder recorder(system);
        if (c.writeKw) {
            system.SetMtr_Kw(c.value);
        } else {
            system.SetMtr_Hp(c.value);
        }
        // Single precision: about 7 significant digits.
        EXPECT_NEAR(system.Mtr_Hp(), c.expectedHp, 1e-5);
        EXPECT_NEAR(system.Mtr_Kw(), c.expectedKw, 1e-5);
        // Both powers change, yet one code fires: the one written, never the derived one.
        EXPECT_EQ(recorder.codes, Codes{c.expectedCode});
    }
}

// Motor_Power reads and writes whichever of kW or hp the project's unit switch selects at the
// moment of the call.
TEST(EnergySystem, MotorPowerFollowsTheProjectsPowerUnit)
{
    // Built before any switch is installed, showing the unit is consulted per call rather than at
    // construction.
    TKvsEnergySystem system;
    {
        // kW selected: 15 goes straight into Mtr_Kw, and Mtr_Hp follows as 15 / 0.7457.
        const ProjectSwitches kw(true, TKvsCompatibilityMode::bcmKorvane);
        system.SetMotor_Power(15.0F);
        EXPECT_EQ(system.Mtr_Kw(), 15.0F);
        EXPECT_NEAR(system.Mtr_Hp(), 15.0 / 0.7457, 1e-5); // 20.1153...
        EXPECT_EQ(system.Motor_Power(), 15.0F);
    }
    // Switched to hp with no new write: the same system now reports its hp value through
    // Motor_Power.
    const ProjectSwitches hp(false, TKvsCompatibilityMode::bcmKorvane);
    EXPECT_NEAR(system.Motor_Power(), 15.0 / 0.7457, 1e-5);
    // hp selected: 30 lands in Mtr_Hp exactly, and kW follows as 30 x 0.7457 = 22.371.
    system.SetMotor_Power(30.0F);
    EXPECT_EQ(system.Mtr_Hp(), 30.0F);
    EXPECT_NEAR(system.Mtr_Kw(), 30.0 * 0.7457, 1e-5); // 22.371
}

// ---- Handlers --------------------------------------------------------------------------------------

TEST(EnergySystemHandlers, AreKeyedByOwnerAndKeyAndRefuseEmptyOnes)
{
    // The owner and key variables hold 0 only so they exist; handlers are told apart by their
    // addresses, so ownerA and ownerB are distinct owners.
    TKvsEnergySystem system;
    int first = 0;
    int second = 0;
    int third = 0;
    const int ownerA = 0;
    const int ownerB = 0;
    const int keyOne = 0;
    bool ok = false;
    // The two-argument form registers the owner with no key; it counts as that owner's keyless
    // slot.
    system.AddChangeEventHandler(ok, &ownerA, [&first](TKvsEnergySystem *, V) { ++first; });
    EXPECT_TRUE(ok);
    // The same owner and key again: refused, the first handler kept; nothing is dropped silently.
    system.AddChangeEventHandler(ok, &ownerA, [&second](TKvsEnergySystem *, V) { ++second; });
    EXPECT_FALSE(ok);
    // The same owner with a key of its own: a second handler of that owner.
    system.AddChangeEventHandler(ok, &ownerA, &keyOne, [&third](TKvsEnergySystem *, V) { ++third; });
    EXPECT_TRUE(ok);
    // One change reaches both of ownerA's handlers; the refused second handler is never called.
    system.SetSystems(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);

    // A null owner, an empty function and a null owner on removal are all refused through ok.
    system.AddChangeEventHandler(ok, nullptr, [](TKvsEnergySystem *, V) {});
    EXPECT_FALSE(ok);
    system.AddChangeEventHandler(ok, &ownerB, TKvsEnergySystemChangeEvent{});
    EXPECT_FALSE(ok);
    system.RemoveChangeEventHandler(ok, nullptr);
    EXPECT_FALSE(ok);

    // Removing an owner that never registered is not an error.
    system.RemoveChangeEventHandler(ok, &ownerB);
    EXPECT_TRUE(ok);
    // One key of the owner, then the owner with all its handlers.
    system.RemoveChangeEventHandler(ok, &ownerA, &keyOne);
    EXPECT_TRUE(ok);
    system.SetSystems(3);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(third, 1);
    system.AddChangeEventHandler(ok, &ownerA, &keyOne, [&third](TKvsEnergySystem *, V) { ++third; });
    // Removing by owner alone drops every handler of that owner, keyed ones included, so the
    // re-added keyed handler never fires.
    system.RemoveChangeEventHandler(ok, &ownerA);
    EXPECT_TRUE(ok);
    system.SetSystems(4);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(third, 1);
}

// Each registration removes only its own owner and key pair when destroyed, even though both share
// an owner.
TEST(EnergySystemHandlers, RegistrationsOfOneOwnerWithTwoKeysAreRemovedEachByItsOwn)
{
    TKvsEnergySystem system;
    int a = 0;
    int b = 0;
    const int owner = 0;
    const int keyA = 0;
    const int keyB = 0;
    bool ok = false;
    auto first = std::make_unique<KvsEnergySystemChangeRegistration>(ok, system, &owner, &keyA,
                                                                     [&a](TKvsEnergySystem *, V) { ++a; });
    ASSERT_TRUE(ok);
    const KvsEnergySystemChangeRegistration secondRegistration(ok, system, &owner, &keyB,
                                                               [&b](TKvsEnergySystem *, V) { ++b; });
    ASSERT_TRUE(ok);
    system.SetSystems(2);
    // Destroys the first registration, which removes only the handler under keyA.
    first.reset();
    system.SetSystems(3);
    // a saw only the change before the reset (1); b saw both (2).
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

// Handlers receive the system that changed as sender, and are called in the order they were added.
TEST(EnergySystemHandlers, RunInRegistrationOrderWithTheSenderAndCode)
{
    TKvsEnergySystem system;
    std::vector<std::string> calls;
    const int a = 0;
    const int b = 0;
    bool ok = false;
    system.AddChangeEventHandler(ok, &a, [&](TKvsEnergySystem *sender, V code) {
        EXPECT_EQ(sender, &system);
        calls.push_back(callText('a', code));
    });
    system.AddChangeEventHandler(ok, &b,
                                 [&](TKvsEnergySystem *, V code) { calls.push_back(callText('b', code)); });
    system.SetUtility_Rate(0.1F);
    // Each entry is the handler letter followed by the code's integer value, so both handlers got
    // the same code, a first.
    EXPECT_EQ(calls, (std::vector<std::string>{"a41", "b41"}));
}

TEST(EnergySystemHandlers, MayAddAndRemoveHandlersWhileBeingCalled)
{
    TKvsEnergySystem system;
    std::vector<std::string> calls;
    const int self = 0;
    const int later = 0;
    const int added = 0;
    bool ok = false;
    // The first handler removes itself and the one after it, and adds a new one.
    system.AddChangeEventHandler(ok, &self, [&](TKvsEnergySystem *s, V) {
        // Removing itself and a later handler, and adding a new one, all happen while the system
        // is still walking its handler list.
        calls.emplace_back("self");
        bool done = false;
        s->RemoveChangeEventHandler(done, &self);
        s->RemoveChangeEventHandler(done, &later);
        // Captures calls by reference; the handler is only invoked by the later SetSystems(2),
        // while calls is still alive.
        s->AddChangeEventHandler(done, &added, [&](TKvsEnergySystem *, V) { calls.emplace_back("added"); });
    });
    system.AddChangeEventHandler(ok, &later, [&](TKvsEnergySystem *, V) { calls.emplace_back("later"); });
    // During this dispatch the removed handler is skipped and the added one is not yet called.
    system.SetSystems(1);
    // The removed one is not called; the added one waits for the next change.
    EXPECT_EQ(calls, std::vector<std::string>{"self"});
    // self is gone, so only the handler added during the first dispatch runs on this change.
    system.SetSystems(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
}

// A change made from inside a handler is fully dispatched to all handlers before the outer
// dispatch moves on.
TEST(EnergySystemHandlers, AChangeMadeInsideAHandlerIsAnnouncedToEveryone)
{
    TKvsEnergySystem system;
    std::vector<std::string> calls;
    const int a = 0;
    const int b = 0;
    bool ok = false;
    system.AddChangeEventHandler(ok, &a, [&](TKvsEnergySystem *s, V code) {
        calls.push_back(callText('a', code));
        s->SetHoursSelect(1); // nested: announced before b sees the outer change
    });
    system.AddChangeEventHandler(ok, &b,
                                 [&](TKvsEnergySystem *, V code) { calls.push_back(callText('b', code)); });
    system.SetSystems(1);
    // a with the outer change, then a and b with the nested change, then b with the outer change.
    EXPECT_EQ(calls, (std::vector<std::string>{"a26", "a30", "b30", "b26"}));
}

// Uses the counter's address as owner, so the counter itself identifies the registration.
TEST(EnergySystemHandlers, ARegistrationEndsWithItsOwnerAndSurvivesTheSystem)
{
    int calls = 0;
    auto system = std::make_unique<TKvsEnergySystem>();
    {
        bool ok = false;
        // Destroyed at the end of this block, which removes the handler; the second change is
        // therefore not counted.
        const KvsEnergySystemChangeRegistration registration(ok, *system, &calls,
                                                             [&calls](TKvsEnergySystem *, V) { ++calls; });
        ASSERT_TRUE(ok);
        system->SetSystems(1);
    }
    system->SetSystems(2);
    // Only the change made while the registration lived was counted.
    EXPECT_EQ(calls, 1);

    // The system goes first: the registration has nothing left to remove (no dangling access,
    // which the address sanitizer would report).
    bool ok = false;
    KvsEnergySystemChangeRegistration outliving(ok, *system, &calls,
                                                [&calls](TKvsEnergySystem *, V) { ++calls; });
    ASSERT_TRUE(ok);
    // The system is destroyed while the registration still names it; the registration's reset that
    // follows must then find nothing to remove.
    system.reset();
    outliving.reset();
    // No change happened after the second registration, so the count stays at 1; the point of this
    // part is the teardown order.
    EXPECT_EQ(calls, 1);
}

// Moving a registration hands its handler to the new holder; the moved-from one must no longer
// remove it.
TEST(EnergySystemHandlers, AMovedRegistrationKeepsTheHandlerUntilItsNewHolderEnds)
{
    TKvsEnergySystem system;
    int calls = 0;
    bool ok = false;
    KvsEnergySystemChangeRegistration first(ok, system, &calls, [&calls](TKvsEnergySystem *, V) { ++calls; });
    ASSERT_TRUE(ok);
    {
        KvsEnergySystemChangeRegistration second(std::move(first));
        // If this reset still removed the handler, the change below would not be counted.
        first.reset(); // the moved-from registration owns nothing any more
        system.SetSystems(1);
        EXPECT_EQ(calls, 1);
    }
    // The handler ended with second at the end of the block, so this change is not counted.
    system.SetSystems(2);
    EXPECT_EQ(calls, 1);
}

// ---- Clear, Clone, IsEqual -------------------------------------------------------------------------

namespace {

// A system whose every input differs from zero, motor power set in hp.
void fillEveryInput(TKvsEnergySystem &s)
{
    // Every value here differs from a fresh system, so Clear and Clone each see a difference in
    // every input.
    s.SetAlternate_Rate(0.2F);
    s.SetApplication_Description(QStringLiteral("Cooling water pump"));
    s.SetApplication_Type(1);
    s.SetAutoSearchChanged(true);
    s.SetAutoSearchDrive(true);
    s.SetBypass_Required(1);
    s.SetCatalog_Number(QStringLiteral("VX-40"));
    s.SetDays_PerWeek(7);
    s.SetDemand_Charge(10.0F);
    s.SetDemand_Rebate(5.0F);
    s.SetDrive_MotorEfficiency(96.0F);
    s.SetDrive_Sell_Price(4500.0F);
    s.SetFla(52.0F);
    s.SetFlow_Control(2);
    s.SetFlow_IsAcrossTheLine(true);
    s.SetHead(12.0F);
    s.SetHours_PerDay(24);
    s.SetHours_PerYear(4000);
    s.SetHoursSelect(1);
    s.SetInstallation_Cost(800.0F);
    s.SetKw_Kva(1);
    s.SetMotor_EfficiencyLostPerRewind(1.0F);
    s.SetMotor_NumberOfTimesRewound(2.0F);
    s.SetMotor_Price(900.0F);
    s.SetMotor_Rpm(1780);
    s.SetMtr_Eff(95.0F);
    // Set in hp, so kW is derived from it rather than written.
    s.SetMtr_Hp(40.0F);
    s.SetSystems(3);
    s.SetUtility_MotorPowerRebate(20.0F);
    s.SetUtility_MotorPowerRebateInterval(1);
    s.SetUtility_MotorPowerRebatePer(1);
    s.SetUtility_Name(QStringLiteral("City Power"));
    s.SetUtility_Rate(0.11F);
    s.SetVoltage(2);
    s.SetWeeks_PerYear(52);
    for (int point = 1; point <= 10; ++point) {
        // Gives 100 at point 1 down to 10 at point 10, all multiples of 10; the cast fits because
        // the largest value is 100.
        s.SetFlow_Percent(point, static_cast<uint16_t>(110 - 10 * point));
        s.SetFlow_PercentLabel(point, QStringLiteral("P%1").arg(point));
        s.SetFlow_Time(point, 10);
        s.SetPeak_Select(point, true);
    }
}

// The announced inputs in visiting order (field properties announce nothing; the kW already
// followed the hp), then percent, label, time and peak of points 1 to 10.
Codes everyAnnouncedCodeInVisitingOrder()
{
    // 27 property codes in the order the system visits its inputs.
    Codes codes = {V::esvUtility_AlternateRate,
                   V::esvApplication_Type,
                   V::esvBypassRequired,
                   V::esvOperation_DaysPerWeek,
                   V::esvUtility_DemandCharge,
                   V::esvUtility_DemandChargeRebate,
                   V::esvDrive_MotorEfficiency,
                   V::esvDrive_Price,
                   V::esvFlow_Type,
                   V::esvFlow_IsAcrossTheLine,
                   V::esvOperation_HoursPerDay,
                   V::esvOperation_HoursPerYear,
                   V::esvOperation_HoursSelection,
                   V::esvDrive_InstallationCost,
                   V::esvKwKva,
                   V::esvMotor_EfficiencyLostPerRewind,
                   V::esvMotor_NumberOfTimesRewound,
                   V::esvMotor_Price,
                   V::esvMotor_Rpm,
                   V::esvMotor_Efficiency,
                   V::esvMotor_PowerHp,
                   V::esvNumberOfSystems,
                   V::esvUtility_MotorPowerRebate,
                   V::esvUtility_MotorPowerRebateInterval,
                   V::esvUtility_MotorPowerRebatePer,
                   V::esvUtility_Rate,
                   V::esvOperation_WeeksPerYear};
    // Grouped point by point (four codes each, 40 in all), not input by input, so the full list
    // holds 67 codes.
    for (int point = 1; point <= 10; ++point) {
        codes.insert(codes.end(),
                     {V::esvFlow_Percent, V::esvFlow_PercentLabel, V::esvFlow_Time, V::esvFlow_IsPeak});
    }
    return codes;
}

} // namespace

// Clear must reset every input and announce each changed one in the visiting order.
TEST(EnergySystem, ClearAnnouncesEveryChangedInputInVisitingOrder)
{
    TKvsEnergySystem system;
    fillEveryInput(system);
    // The reference for "cleared": a system never written to.
    TKvsEnergySystem fresh;
    // Registered after filling, so only Clear's announcements are recorded.
    CodeRecorder recorder(system);
    bool ok = false;
    system.Clear(ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(recorder.codes, everyAnnouncedCodeInVisitingOrder());
    // Resetting hp to zero also brings the derived kW to zero, which is why no kW code is
    // expected.
    EXPECT_EQ(system.Mtr_Kw(), 0.0F);
    EXPECT_TRUE(system.IsEqual(ok, &fresh));
    // Clearing a cleared system changes nothing.
    recorder.codes.clear();
    system.Clear(ok);
    EXPECT_TRUE(recorder.codes.empty());
}

// Clone copies a source into the target, announcing each input that actually changed.
TEST(EnergySystem, CloneAnnouncesOnlyWhatDiffersInVisitingOrder)
{
    TKvsEnergySystem source;
    fillEveryInput(source);
    TKvsEnergySystem target;
    CodeRecorder recorder(target);
    bool ok = false;
    target.Clone(ok, &source);
    EXPECT_TRUE(ok);
    // The target is fresh and the source differs in every input, so Clone's codes match Clear's
    // list exactly.
    EXPECT_EQ(recorder.codes, everyAnnouncedCodeInVisitingOrder());
    EXPECT_TRUE(target.IsEqual(ok, &source));
    EXPECT_TRUE(ok);

    // Onto an identical system nothing fires.
    recorder.codes.clear();
    target.Clone(ok, &source);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(recorder.codes.empty());

    // One point and one rate changed: exactly those two, rate first (properties before points).
    source.SetFlow_Time(4, 20);
    source.SetUtility_Rate(0.12F);
    target.Clone(ok, &source);
    // recorder.codes was already empty from the identical clone, so these two codes are the whole
    // announcement.
    EXPECT_EQ(recorder.codes, (Codes{V::esvUtility_Rate, V::esvFlow_Time}));

    // A null source is refused through ok.
    target.Clone(ok, nullptr);
    EXPECT_FALSE(ok);
}

// The kW must survive the copy unchanged rather than come back through an hp round trip, since the
// test compares with exact equality.
TEST(EnergySystem, CloneOfAPowerGivenInKwEndsEqual)
{
    TKvsEnergySystem source;
    source.SetMtr_Kw(7.5F);
    TKvsEnergySystem target;
    bool ok = false;
    target.Clone(ok, &source);
    EXPECT_TRUE(target.IsEqual(ok, &source));
    EXPECT_EQ(target.Mtr_Kw(), 7.5F);
}

TEST(EnergySystem, IsEqualFindsADifferenceInAnyInput)
{
    struct Case
    {
        std::string name;
        std::function<void(TKvsEnergySystem &)> change;
    };
    // Every input, each changed away from what fillEveryInput gives it: the editor stores a
    // system only when IsEqual sees a change, so a missed input would be a lost edit.
    using S = TKvsEnergySystem;
    // The rate case changes 0.11F to 0.1100001F, a difference of about 13 float steps, so IsEqual
    // must compare exactly, with no tolerance.
    std::vector<Case> cases = {
        {"Alternate_Rate", [](S &s) { s.SetAlternate_Rate(0.3F); }},
        {"Application_Description", [](S &s) { s.SetApplication_Description(QStringLiteral("Fan")); }},
        {"Application_Type", [](S &s) { s.SetApplication_Type(2); }},
        {"AutoSearchChanged", [](S &s) { s.SetAutoSearchChanged(false); }},
        {"AutoSearchDrive", [](S &s) { s.SetAutoSearchDrive(false); }},
        {"Bypass_Required", [](S &s) { s.SetBypass_Required(0); }},
        {"Catalog_Number", [](S &s) { s.SetCatalog_Number(QStringLiteral("VX-41")); }},
        {"Days_PerWeek", [](S &s) { s.SetDays_PerWeek(5); }},
        {"Demand_Charge", [](S &s) { s.SetDemand_Charge(11.0F); }},
        {"Demand_Rebate", [](S &s) { s.SetDemand_Rebate(6.0F); }},
        {"Drive_MotorEfficiency", [](S &s) { s.SetDrive_MotorEfficiency(97.0F); }},
        {"Drive_Sell_Price", [](S &s) { s.SetDrive_Sell_Price(4600.0F); }},
        {"Fla", [](S &s) { s.SetFla(53.0F); }},
        {"Flow_Control", [](S &s) { s.SetFlow_Control(3); }},
        {"Flow_IsAcrossTheLine", [](S &s) { s.SetFlow_IsAcrossTheLine(false); }},
        {"Head", [](S &s) { s.SetHead(13.0F); }},
        {"Hours_PerDay", [](S &s) { s.SetHours_PerDay(16); }},
        {"Hours_PerYear", [](S &s) { s.SetHours_PerYear(4001); }},
        {"HoursSelect", [](S &s) { s.SetHoursSelect(0); }},
        {"Installation_Cost", [](S &s) { s.SetInstallation_Cost(801.0F); }},
        {"Kw_Kva", [](S &s) { s.SetKw_Kva(0); }},
        {"Motor_EfficiencyLostPerRewind", [](S &s) { s.SetMotor_EfficiencyLostPerRewind(1.5F); }},
        {"Motor_NumberOfTimesRewound", [](S &s) { s.SetMotor_NumberOfTimesRewound(3.0F); }},
        {"Motor_Price", [](S &s) { s.SetMotor_Price(901.0F); }},
        {"Motor_Rpm", [](S &s) { s.SetMotor_Rpm(1781); }},
        {"Mtr_Eff", [](S &s) { s.SetMtr_Eff(94.0F); }},
        {"Mtr_Hp", [](S &s) { s.SetMtr_Hp(41.0F); }},
        {"Systems", [](S &s) { s.SetSystems(4); }},
        {"Utility_MotorPowerRebate", [](S &s) { s.SetUtility_MotorPowerRebate(21.0F); }},
        {"Utility_MotorPowerRebateInterval", [](S &s) { s.SetUtility_MotorPowerRebateInterval(0); }},
        {"Utility_MotorPowerRebatePer", [](S &s) { s.SetUtility_MotorPowerRebatePer(0); }},
        {"Utility_Name", [](S &s) { s.SetUtility_Name(QStringLiteral("Town Power")); }},
        {"Utility_Rate", [](S &s) { s.SetUtility_Rate(0.1100001F); }},
        {"Voltage", [](S &s) { s.SetVoltage(0); }},
        {"Weeks_PerYear", [](S &s) { s.SetWeeks_PerYear(50); }},
        // Labels compare by their exact text: case and composition count.
        {"LabelCase", [](S &s) { s.SetFlow_PercentLabel(2, QStringLiteral("p2")); }},
    };
    // Each of the four point inputs at each of the ten points.
    for (int point = 1; point <= 10; ++point) {
        // Builds trace names such as "Flow_Percent[3]"; they appear only in SCOPED_TRACE, so the
        // brackets are harmless.
        const auto name = [point](const char *input) {
            return std::string(input) + "[" + std::to_string(point) + "]";
        };
        // 5 is never a multiple of 10, so it differs from every filled percent; time 11, label "x"
        // and peak false likewise differ from what fillEveryInput gives each point.
        cases.push_back({name("Flow_Percent"), [point](S &s) { s.SetFlow_Percent(point, 5); }});
        cases.push_back({name("Flow_PercentLabel"),
                         [point](S &s) { s.SetFlow_PercentLabel(point, QStringLiteral("x")); }});
        cases.push_back({name("Flow_Time"), [point](S &s) { s.SetFlow_Time(point, 11); }});
        cases.push_back({name("Peak_Select"), [point](S &s) { s.SetPeak_Select(point, false); }});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TKvsEnergySystem a;
        TKvsEnergySystem b;
        fillEveryInput(a);
        fillEveryInput(b);
        // Only b is changed, so exactly one input differs between the two systems.
        c.change(b);
        bool ok = false;
        EXPECT_FALSE(a.IsEqual(ok, &b));
        EXPECT_TRUE(ok);
        // Checked in both directions, so a comparison that looks at only one side's inputs still
        // fails.
        EXPECT_FALSE(b.IsEqual(ok, &a));
    }
    TKvsEnergySystem a;
    // Starts true so the check proves a null argument sets ok to false.
    bool ok = true;
    EXPECT_FALSE(a.IsEqual(ok, nullptr));
    EXPECT_FALSE(ok);
}

// Both writes must announce: labels compare by their exact characters, not by how they would sort
// or display.
TEST(EnergySystem, ALabelWithTheSameLooksButOtherCharactersIsAChange)
{
    TKvsEnergySystem system;
    CodeRecorder recorder(system);
    // "e" with a combining acute accent, then the precomposed letter: equal to a collating
    // comparison, different texts.
    system.SetFlow_PercentLabel(1, QStringLiteral("Caf") + QChar(u'e') + QChar(0x0301));
    system.SetFlow_PercentLabel(1, QStringLiteral("Caf") + QChar(0x00E9));
    // The two labels hold different code units, so the second write counts as a change.
    EXPECT_EQ(recorder.codes, (Codes{V::esvFlow_PercentLabel, V::esvFlow_PercentLabel}));
}

// Index 0 of each array holds point 1, and unset points export as zero.
TEST(EnergySystem, ExportsTheDutyCycleAsSingles)
{
    TKvsEnergySystem system;
    system.SetFlow_Percent(1, 100);
    system.SetFlow_Percent(10, 10);
    system.SetFlow_Time(2, 35);
    TFlowPercentArray_Single percents{};
    TFlowPercentArray_Single times{};
    // Pre-filled with -1 so any slot the export does not write shows up as a mismatch.
    times.fill(-1.0F);
    system.Flow_Percent_AsArray(percents);
    system.Flow_Time_AsArray(times);
    // Point 1 lands at index 0 and point 10 at index 9, with zeros between.
    EXPECT_EQ(percents, (TFlowPercentArray_Single{100, 0, 0, 0, 0, 0, 0, 0, 0, 10}));
    EXPECT_EQ(times, (TFlowPercentArray_Single{0, 35, 0, 0, 0, 0, 0, 0, 0, 0}));
}
