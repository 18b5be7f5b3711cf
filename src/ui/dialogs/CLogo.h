#pragma once

// The "Company Logo" dialog: the picture the report prints as the customer's logo. The caller
// sets CompanyLogoFile, shows the dialog and takes CompanyLogoFile back when CompanyLogoAccepted.

#include <memory>

#include <QDialog>
#include <QString>
#include <QStringList>

namespace Ui {
class TCLg;
}

extern QString CompanyLogoFile;       // path of the logo picture; read by the report
extern bool CompanyLogoLoaded;        // the preview holds a picture loaded during this showing
extern bool CompanyLogoAccepted;      // left with OK while a picture was loaded
extern QString CompanyLogoFileOnShow; // CompanyLogoFile when the dialog was shown

class TCLg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TCLg)

public:
    explicit TCLg(QWidget *parent);
    ~TCLg() override;

    void FormShow();
    void SpeedButton1Click(); // OK
    void SpeedButton2Click(); // Cancel
    void SpeedButton3Click(); // Select File

    // The picture dialog's filter lines.
    [[nodiscard]] static QStringList pictureNameFilters();
    // Loads a picture file into the preview; False (preview unchanged) when it cannot be read.
    bool loadPreview(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void setPreviewHeight(int height);

    std::unique_ptr<Ui::TCLg> m_ui;
};
