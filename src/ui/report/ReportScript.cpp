/*
 * Rearranges a working copy of the energy report template so that hidden objects leave no gaps.
 * run() performs nine steps in a fixed order, each looking objects up by name through
 * ReportTemplate::findObject and moving or resizing their rectangles in place. Vertical steps
 * chain each label and value pair below the pair before it, so a later step sees the positions
 * that earlier steps produced. The duty-cycle step returns the width freed by hidden columns, and
 * the final step moves the second column right by that amount. Any object that is not found is
 * skipped.
 */
#include "ReportScript.h"

#include <QStringList>

#include "ReportTemplate.h"

namespace {

class LayoutScript
{
public:
    explicit LayoutScript(ReportTemplate &report) : m_report(report) {}

    // The order matters: the motor pairs are placed before the hours block that hangs below them,
    // drive data comes before incentive and drive selection, and dutyCycle must run before
    // secondColumn because it supplies the shift.
    void run()
    {
        companyBlock();
        utilityPairs();
        motorData();
        hoursOfOperation();
        driveData();
        incentive();
        driveSelection();
        const double x = dutyCycle();
        secondColumn(x);
    }

private:
    // Searches every page and returns the first object whose name matches without regard to letter
    // case, or null.
    ReportObject *object(const QString &name) { return m_report.findObject(name); }

    static void shiftHorizontal(ReportObject *view, double amount)
    {
        if (view != nullptr) {
            view->rect.moveLeft(view->rect.left() + amount);
        }
    }

    // Only a hidden Fixed gives up its place: Moving takes Fixed's top-left corner and keeps its
    // own size. A visible Fixed leaves Moving where it is.
    static void shiftOrigin(const ReportObject *fixed, ReportObject *moving)
    {
        if (fixed == nullptr || moving == nullptr || fixed->visible) {
            return;
        }
        moving->rect.moveTopLeft(fixed->rect.topLeft());
    }

    // A hidden Fixed lends its own row to Moving or, with overlapHiddenFixed off, its row plus the
    // spacing minus the minimum.
    static void shiftVertical(const ReportObject *fixed, ReportObject *moving, double spacing = -1.0,
                              bool overlapHiddenFixed = true)
    {
        if (fixed == nullptr || moving == nullptr) {
            return;
        }
        // Example: Fixed top 100, height 20. Visible with the default spacing, t = 100 + 20 + 3.78
        // = 123.78. Hidden with spacing SPC_BetweenGroups and overlapHiddenFixed false, t = 100 +
        // 22.68 - 3.78 = 118.90. Hidden with the default overlap, t = 100.
        const double s = spacing < 0.0 ? SPC_Minimum : spacing;
        double t = fixed->rect.top();
        if (fixed->visible) {
            t += fixed->rect.height() + s;
        } else if (!overlapHiddenFixed) {
            t += s - SPC_Minimum;
        }
        moving->rect.moveTop(t);
    }

    // Moves the left edge right by amount and narrows the box by the same amount, so the right
    // edge stays put: left 300 and width 200 shifted by 40 give left 340 and width 160, still
    // ending at 500.
    static void resizeAndShiftHorizontal(ReportObject *view, double amount)
    {
        if (view != nullptr) {
            shiftHorizontal(view, amount);
            view->rect.setWidth(view->rect.width() - amount);
        }
    }

    void shiftLabelAndFieldHorizontal(const QString &label, const QString &field, double amount)
    {
        shiftHorizontal(object(label), amount);
        shiftHorizontal(object(field), amount);
    }

    void shiftLabelAndFieldOrigin(const QString &fixedLabel, const QString &fixedField,
                                  const QString &movingLabel, const QString &movingField)
    {
        shiftOrigin(object(fixedLabel), object(movingLabel));
        shiftOrigin(object(fixedField), object(movingField));
    }

    void shiftLabelAndFieldVertical(const QString &fixedLabel, const QString &fixedField,
                                    const QString &movingLabel, const QString &movingField,
                                    double spacing = -1.0)
    {
        shiftVertical(object(fixedLabel), object(movingLabel), spacing);
        shiftVertical(object(fixedField), object(movingField), spacing);
    }

    // page2("MotrRpm") gives "fmvPge2_MotrRpm", and page2Value gives "fmvPge2_MotrRpm_Valu".
    static QString page2(const QString &name) { return QStringLiteral("fmvPge2_") + name; }
    static QString page2Value(const QString &name) { return page2(name) + QStringLiteral("_Valu"); }

    // Works front to back, so each pair is placed from its predecessor's already-moved position,
    // and a run of hidden pairs collapses onto one spot. The label follows the previous label and
    // the value follows the previous value, each on its own.
    void chainPage2Pairs(const QStringList &names)
    {
        for (qsizetype i = 1; i < names.size(); ++i) {
            shiftLabelAndFieldVertical(page2(names[i - 1]), page2Value(names[i - 1]), page2(names[i]),
                                       page2Value(names[i]));
        }
    }

    // 1. The company block starts below the logo and ends 1 mm above the customer block.
    void companyBlock()
    {
        const ReportObject *logo = object(QStringLiteral("Company_Logo_Field"));
        ReportObject *info = object(QStringLiteral("Company_Info_Field"));
        const ReportObject *customer = object(QStringLiteral("Customer_Info_Field"));
        // With no visible logo, the company block keeps its design position and height.
        if (logo == nullptr || info == nullptr || customer == nullptr || !logo->visible) {
            return;
        }
        // Example: a logo at top 10 with height 50 gives top = 63.78; with the customer block at
        // 200, the height becomes 200 - 63.78 - 3.78 = 132.44.
        const double top = logo->rect.top() + logo->rect.height() + SPC_Minimum;
        info->rect.moveTop(top);
        info->rect.setHeight(customer->rect.top() - top - SPC_Minimum);
    }

    // 2. Each utility pair takes the place of the hidden pair before it.
    void utilityPairs()
    {
        const auto label = [](const QString &n) { return QStringLiteral("fmvPge1_") + n; };
        const auto value = [&](const QString &n) {
            // Only UtilInctRebt's value object carries the suffix "_Value"; every other pair here
            // uses "_Valu".
            return label(n) + (n == u"UtilInctRebt" ? QStringLiteral("_Value") : QStringLiteral("_Valu"));
        };
        const QStringList chain{QStringLiteral("UtilDmndChrg"), QStringLiteral("UtilInctRebt"),
                                QStringLiteral("UtilAltrRate"), QStringLiteral("UtilRate")};
        // The pairs are handled in order, so if UtilDmndChrg is hidden, UtilInctRebt takes its
        // corner, and if UtilInctRebt is hidden as well, UtilAltrRate takes that already-moved
        // corner.
        for (qsizetype i = 1; i < chain.size(); ++i) {
            shiftLabelAndFieldOrigin(label(chain[i - 1]), value(chain[i - 1]), label(chain[i]),
                                     value(chain[i]));
        }
    }

    // 3.
    void motorData()
    {
        chainPage2Pairs({QStringLiteral("MotrEffc"), QStringLiteral("DrivMotrEffc"),
                         QStringLiteral("MotrPowr"), QStringLiteral("MotrVltg"), QStringLiteral("MotrFla"),
                         QStringLiteral("MotrRpm"), QStringLiteral("MotrNumbOfTimeRwnd"),
                         QStringLiteral("MotrEffcLostPerRwnd")});
    }

    // 4.
    void hoursOfOperation()
    {
        // The hours title sits 6 mm below the last motor pair. Because overlap is off, a hidden
        // last pair still leaves 5 mm (6 mm minus 1 mm) below its top.
        shiftVertical(object(page2(QStringLiteral("MotrEffcLostPerRwnd"))),
                      object(page2(QStringLiteral("HorsOfOper"))), SPC_BetweenGroups, false);
        const QString title = page2(QStringLiteral("HorsOfOper"));
        // The title is passed as both the fixed label and the fixed field, so the first hours
        // label and its value both start 1 mm below the title.
        shiftLabelAndFieldVertical(title, title, QStringLiteral("OPRLABEL1"),
                                   page2(QStringLiteral("HorsPerDayOrYear")));
        shiftLabelAndFieldVertical(QStringLiteral("OPRLABEL1"), page2(QStringLiteral("HorsPerDayOrYear")),
                                   QStringLiteral("OPRLABEL2"), page2(QStringLiteral("DaysPerWeek")));
        shiftLabelAndFieldVertical(QStringLiteral("OPRLABEL2"), page2(QStringLiteral("DaysPerWeek")),
                                   QStringLiteral("OPRLABEL3"), page2(QStringLiteral("WeekPerYear")));
        shiftLabelAndFieldVertical(QStringLiteral("OPRLABEL3"), page2(QStringLiteral("WeekPerYear")),
                                   QStringLiteral("TotalHoursLabelSystem"), QStringLiteral("fmvTotlHour"));
    }

    // 5.
    void driveData()
    {
        chainPage2Pairs({QStringLiteral("DrivPric"), QStringLiteral("DrivInstCost"),
                         QStringLiteral("UtilDmndChrgRebt"), QStringLiteral("NumbOfSyst"),
                         QStringLiteral("MotrPric")});
    }

    // 6.
    void incentive()
    {
        // Places the incentive title 6 mm below the last drive-data pair, keeping 5 mm below the
        // top of that pair when it is hidden.
        shiftVertical(object(page2(QStringLiteral("MotrPric"))), object(page2(QStringLiteral("Inct"))),
                      SPC_BetweenGroups, false);
        const QString title = page2(QStringLiteral("Inct"));
        shiftLabelAndFieldVertical(title, title, page2(QStringLiteral("UtilMotrPowrRebt")),
                                   page2Value(QStringLiteral("UtilMotrPowrRebt")));
    }

    // 7.
    void driveSelection()
    {
        // Unlike steps 4 and 6, overlap stays on here: a hidden rebate pair lets the
        // drive-selection title take its top outright.
        shiftVertical(object(page2(QStringLiteral("UtilMotrPowrRebt"))),
                      object(page2(QStringLiteral("DrivSele"))), SPC_BetweenGroups);
        const QString title = page2(QStringLiteral("DrivSele"));
        shiftLabelAndFieldVertical(title, title, page2(QStringLiteral("CataNumb")),
                                   page2Value(QStringLiteral("CataNumb")));
    }

    // 8. Hidden duty-cycle columns (or the whole duty cycle) widen the main data frame.
    double dutyCycle()
    {
        ReportObject *frame = object(QStringLiteral("fsvDutyCycl"));
        ReportObject *main = object(QStringLiteral("fsvMainSystData"));
        double x = 0.0;
        // With the duty-cycle frame visible, x is the combined width of the flow-percent and
        // rate-type columns that are hidden, and both duty-cycle objects give up that much on
        // their left. With the frame hidden, x is the frame's full width. Without a frame, x stays
        // 0.
        if (frame != nullptr && frame->visible) {
            const ReportObject *flowPercent = object(QStringLiteral("FlowPercentLabel"));
            const ReportObject *rateType = object(page2(QStringLiteral("UtilType")));
            if (flowPercent != nullptr && !flowPercent->visible) {
                x += flowPercent->rect.width();
            }
            if (rateType != nullptr && !rateType->visible) {
                x += rateType->rect.width();
            }
            resizeAndShiftHorizontal(object(QStringLiteral("fmvDutyCycl")), x);
            resizeAndShiftHorizontal(frame, x);
        } else if (frame != nullptr) {
            x = frame->rect.width();
        }
        // The main data frame widens by x, and secondColumn receives the same x so the column to
        // its right moves along.
        if (main != nullptr) {
            main->rect.setWidth(main->rect.width() + x);
        }
        return x;
    }

    // 9.
    void secondColumn(double x)
    {
        // Shifts only horizontally, so it does not disturb the vertical chaining done in steps 5
        // to 7.
        shiftHorizontal(object(page2(QStringLiteral("DrivData"))), x);
        for (const QString &name :
             {QStringLiteral("DrivPric"), QStringLiteral("DrivInstCost"), QStringLiteral("UtilDmndChrgRebt"),
              QStringLiteral("NumbOfSyst"), QStringLiteral("MotrPric")}) {
            shiftLabelAndFieldHorizontal(page2(name), page2Value(name), x);
        }
        shiftHorizontal(object(page2(QStringLiteral("Inct"))), x);
        shiftLabelAndFieldHorizontal(page2(QStringLiteral("UtilMotrPowrRebt")),
                                     page2Value(QStringLiteral("UtilMotrPowrRebt")), x);
        shiftHorizontal(object(page2(QStringLiteral("DrivSele"))), x);
        shiftLabelAndFieldHorizontal(page2(QStringLiteral("CataNumb")),
                                     page2Value(QStringLiteral("CataNumb")), x);
    }

    ReportTemplate &m_report;
};

} // namespace

void RunEnergyReportLayoutScript(ReportTemplate &report)
{
    // Builds a temporary script bound to report and runs all steps at once; nothing is kept
    // between calls.
    LayoutScript(report).run();
}
