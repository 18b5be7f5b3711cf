#pragma once

// Keeps the system editor tidy: re-lays out its control groups when panels are shown or hidden,
// and switches its mutually exclusive panels and button bars through small view setters that
// remember the mode last applied.

#include <array>
#include <cstdint>

#include <QLayout>
#include <QList>
#include <QRect>
#include <QStringList>

class QWidget;
class QTabWidget;
class TFanForm;

// Places its items in rows that wrap at the width of the parent; hidden items take no place.
class KvsFlowLayout final : public QLayout
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvsFlowLayout)
public:
    KvsFlowLayout(QWidget *parent, int hSpacing, int vSpacing);
    ~KvsFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] int count() const override;
    [[nodiscard]] QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize minimumSize() const override;
    [[nodiscard]] QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool testOnly) const;
    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
};

class TKvsEnergyUiHelper
{
public:
    // The nine view sets, in the order of their state bytes.
    enum ViewSet : uint8_t {
        ToolButtons,
        NavigationButtons,
        FinishButton,
        Application,
        MainView,
        OperatingHours,
        Screen,
        Step3,
        Step4,
        ViewSetCount
    };

    explicit TKvsEnergyUiHelper(TFanForm &form);
    TKvsEnergyUiHelper(const TKvsEnergyUiHelper &) = delete;
    TKvsEnergyUiHelper &operator=(const TKvsEnergyUiHelper &) = delete;

    // State setters: mode 0 and the mode already applied do nothing; otherwise every member of
    // the set is hidden, the members of the mode are shown and the mode is stored.
    void SetToolButtonsMode(uint8_t Mode);
    void SetNavigationButtonsMode(uint8_t Mode);
    void SetFinishButtonMode(uint8_t Mode);
    void SetApplicationMode(uint8_t Mode);
    void SetMainViewMode(uint8_t Mode);
    void SetOperatingHoursMode(uint8_t Mode);
    void SetScreenMode(uint8_t Mode);
    void SetStep3Mode(uint8_t Mode);
    void SetStep4Mode(uint8_t Mode);
    [[nodiscard]] uint8_t mode(ViewSet set) const { return m_modes[set]; }

    // Composite views.
    void ShowSystemEditView();
    void ShowProjectOverviewView();
    void ShowStep3View();
    void ShowSystemCalculationView();
    void UpdateFinishButton();
    void UpdateOverviewView();
    void ShowIntroductionScreen();
    void ShowMainScreen();
    void ShowSystemGraph(QWidget *TabSheet);

    // Re-lays out one control group (0 to 12 and 14; the number is taken modulo 128).
    void ArrangeControlGroup(uint8_t Group);

private:
    void applyMode(ViewSet set, uint8_t Mode, const QStringList &members, const QStringList &shown);
    [[nodiscard]] QWidget *widget(const QString &name) const;
    [[nodiscard]] QList<QWidget *> widgets(const QStringList &names) const;
    void flowGroup(const QString &container, const QStringList &panels);
    void alignRows(const QStringList &columns, int rows);
    void equalizeLabels(const QStringList &panels);

    TFanForm &m_form;
    std::array<uint8_t, ViewSetCount> m_modes{};
};
