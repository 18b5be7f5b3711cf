#pragma once

#include <cstdint>
#include <memory>

#include <QDialog>
#include <QString>

#include "FileQ7.h"

namespace Ui {
class DriveInfo;
}

// The selected catalogue row in the project's units, and the texts the data sheet shows of it.
// Works without the window.
class TDriveInformationData
{
public:
    // Copies the row SelectedDriveIndex names and converts it into the project's units; without
    // a row the data stays uninitialised.
    void BuildUnits();
    // The supported ratings, "Caption: value unit" joined by " / "; empty when not initialised.
    void BuildInformation(QString &Text) const;
    // The row's catalogue notes in note order, one per line; empty when not initialised.
    void BuildNotes(QString &Text) const;

    [[nodiscard]] bool IsInitialized() const { return m_blnInitialized; }
    [[nodiscard]] const Inverter_Rec &Information() const { return m_inrInformation; }
    [[nodiscard]] const QString &Units_Dimensions() const { return m_strUnits_Dimensions; }
    [[nodiscard]] const QString &Units_Power() const { return m_strUnits_Power; }
    [[nodiscard]] const QString &Units_Weight() const { return m_strUnits_Weight; }
    [[nodiscard]] int32_t ResolutionL() const { return m_resolutionL; }
    [[nodiscard]] int32_t ResolutionW() const { return m_resolutionW; }

private:
    bool m_blnInitialized = false;
    Inverter_Rec m_inrInformation;
    QString m_strUnits_Dimensions;
    QString m_strUnits_Power;
    QString m_strUnits_Weight;
    int32_t m_resolutionL = 0; // decimals of the lengths
    int32_t m_resolutionW = 0; // decimals of the weight
};

// The data sheet of the selected catalogue drive: identification, ratings, dimensions, notes and
// its drawing, with printing through the printer box.
class TDriveInformation final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDriveInformation)

public:
    explicit TDriveInformation(QWidget *parent);
    ~TDriveInformation() override;

    // Builds the units; without a selected row answers False and shows nothing, otherwise shows
    // the sheet modally and answers True.
    bool ShowDriveInfo();
    [[nodiscard]] bool IsInitialized() const { return m_data.IsInitialized(); }
    void BuildUnits() { m_data.BuildUnits(); }
    void BuildInformation(QString &Text) const { m_data.BuildInformation(Text); }
    void BuildNotes(QString &Text) const { m_data.BuildNotes(Text); }
    [[nodiscard]] const TDriveInformationData &data() const { return m_data; }

    void FormShow();
    void PrintButtonClick();
    void CtrlOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showDimension(QWidget *Panel, const char *ValueName, float Value, int32_t Decimals,
                       const QString &Unit);
    [[nodiscard]] bool loadDrawing();
    void fitHeight();

    std::unique_ptr<Ui::DriveInfo> m_ui;
    TDriveInformationData m_data;
};
