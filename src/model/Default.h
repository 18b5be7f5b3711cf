#pragma once

#include <cstdint>

#include <QString>

#include "VarQ7.h"

// The numbered parameter store: the 97 numeric inputs of the system editor and of the program
// setup, each with its limits, its decimals and, for most, the edit that shows it.
//
// Parameter numbers are 1..97. An accessor given another number answers 0, empty or False and
// changes nothing.

// One edit control that shows a parameter. The window that owns the control implements it; the
// store only keeps the reference while the window exists.
class IKvsPrmEdit
{
public:
    virtual ~IKvsPrmEdit() = default;
    [[nodiscard]] virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
    [[nodiscard]] virtual int tag() const = 0;
    virtual void setTag(int tag) = 0;
    // Makes the edit look like a read-only label; True when that succeeded.
    [[nodiscard]] virtual bool showAsLabel() = 0;
    virtual void moveDown(int pixels) = 0;
};

// A window whose edits show parameters: finds an edit by its control name.
class IKvsPrmEditOwner
{
public:
    virtual ~IKvsPrmEditOwner() = default;
    // The edit of that name; nullptr when the window has no control of that name or the control
    // is not an edit.
    [[nodiscard]] virtual IKvsPrmEdit *findEdit(const QString &name) = 0;
};

// Where a parameter's edit lives.
enum class TPrmTarget : uint8_t { None = 0, SystemEditor = 1, ProgramSetup = 2 };

// Creates all 97 parameters and binds each to its edit by name on the system editor or the
// program setup. A missing edit or a broken definition halts the program with its message; when
// the message service returns (tests), False is answered and the store stays unbound.
[[nodiscard]] bool InitializeParameters(IKvsPrmEditOwner &systemEditor, IKvsPrmEditOwner &programSetup);

// Defines the 97 parameters (limits, decimals, defaults; values at their defaults) without
// binding any edit. Readers of the store do this themselves on first use, so that limits and
// decimals never depend on whether the windows exist yet.
void DefineParameterTable();
// Forgets every record and binding: the store as it is before the program defines anything.
void ClearParameterTable();

// Forgets every edit binding (a window that goes away first unbinds its edits).
void UnbindPrmEdits();

// Creation steps, in the order InitializeParameters uses them. Each answers False after a halt.
[[nodiscard]] bool New_Prm(uint8_t Num, QChar Menu, QChar Menu_Sub, uint8_t PrmNum, const QString &Title,
                           const QString &Ext, float Default, float Minimum, float Maximum, float Step,
                           TVarq7EditType Edit_Type, uint8_t Help_Type, TPrmTarget Target,
                           const QString &EditName);
[[nodiscard]] bool NewPrmWithLimits(uint8_t n, TPrmTarget Target, const QString &EditName, float Default,
                                    float Minimum, float Maximum, float Step);
[[nodiscard]] bool NewPrmWithDefault(uint8_t n, uint8_t Row, TPrmTarget Target, const QString &EditName,
                                     float Default);
[[nodiscard]] bool NewPrmFromRow(uint8_t n, uint8_t Row, TPrmTarget Target, const QString &EditName);
[[nodiscard]] bool NewPrmStandard(uint8_t n, TPrmTarget Target, const QString &EditName);
[[nodiscard]] bool New_Prm_Flow(int32_t Profile, uint8_t FirstIndex);
[[nodiscard]] bool New_Prm_Efficiency(TVarq7EfficiencyType EffType, const QString &EditFormat, int32_t Start,
                                      int32_t Step);

// Shows the fatal message ("Unknown Error" for an empty one, "; Num = " and the number appended
// when given) and halts the program.
void PrmFatalError(const QString &Message, const QString &NumberText);

// The edit bound to parameter n, nullptr when none.
[[nodiscard]] IKvsPrmEdit *PrmEdit(uint8_t n);

// Values, limits and texts.
[[nodiscard]] float GetPrmValue(uint8_t n);
[[nodiscard]] int64_t GetPrmValueRounded(uint8_t n); // halves to even
void SetPrmValue(uint8_t n, bool Refresh, float Value);
[[nodiscard]] float GetPrmMinimum(uint8_t n);
[[nodiscard]] float GetPrmMaximum(uint8_t n);
[[nodiscard]] int32_t GetPrmMinimumTruncated(uint8_t n);
[[nodiscard]] int32_t GetPrmMaximumTruncated(uint8_t n);
[[nodiscard]] int GetPrmDecimals(uint8_t n);
// Flags bit 0 set: invariant form; clear: the user's locale.
[[nodiscard]] QString FormatPrmValue(uint8_t n, uint8_t Flags, float Value);
[[nodiscard]] QString GetPrmValueText(uint8_t n);
[[nodiscard]] QString GetPrmDefaultText(uint8_t n);
[[nodiscard]] float GetPrmDefaultValue(uint8_t n);
[[nodiscard]] QString GetPrmTitle(uint8_t n);

// The bound edit. Writers do nothing for an unbound parameter; readers answer the caller's
// default for an unbound parameter or a text that is not a number. None of them changes the
// current value.
void SetPrmEditText(uint8_t n, const QString &Text);
void UpdatePrmEdit(uint8_t n, float Value);
void RefreshPrmEdit(uint8_t n);
void ShowPrmDefaultText(uint8_t n);
[[nodiscard]] float ReadPrmEdit(uint8_t n, float Default);
[[nodiscard]] double ReadPrmEditDouble(uint8_t n, double Default);
[[nodiscard]] int32_t ReadPrmEditInteger(uint8_t n, int32_t Default);
[[nodiscard]] QString ReadPrmEditText(uint8_t n, const QString &Default);
void PrmEditAsLabel(uint8_t n);
// Parameters 16..25 show the time share, 26..35 the flow of duty-cycle profile Profile (1..3).
void LoadPrmEditFromFlowProfile(uint8_t n, int32_t Profile);
