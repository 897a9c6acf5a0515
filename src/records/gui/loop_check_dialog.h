#pragma once

#include "records/certificate.h"
#include "records/certificate_record.h"
#include "records/gui/loop_output.h"
#include "records/loop_check.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <string>

class IUserSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The five-point loop check: holds the output at 0, 25, 50, 75 and 100 % of its range in turn,
// takes the reference meter's reading the user types at each step, and shows the error in
// percent of span against the tolerance; as found, then as left after a fine adjustment. The
// output goes back to normal operation when a pass ends, on Cancel, on closing and when the
// device is lost. The exchanges go through output, which never makes this wait.
class CLoopCheckDialog : public QDialog {
    Q_OBJECT
public:
    // known: model, version and port of the device, each channel's input set-up, and each
    // channel's range where known (empty fields otherwise); technician as remembered. The
    // certificate's own settings (issuer, numbers, decision rule, references) are kept in settings.
    CLoopCheckDialog(ILoopOutput& output, const LoopCertificate& known, const std::array<std::optional<LoopRange>, 2>& ranges,
                     const std::array<std::string, 2>& inputs, IUserSettings& settings, QWidget* parent);
    // The same with settings that live as long as the dialog.
    CLoopCheckDialog(ILoopOutput& output, const LoopCertificate& known, const std::array<std::optional<LoopRange>, 2>& ranges,
                     QWidget* parent);
    ~CLoopCheckDialog() override;

    // The window lost the device: the check stops where it is.
    void DeviceLost();
    // Closing the window: releases an output this check may hold, done following; false when
    // there was none to release.
    bool ReleaseBeforeClosing(ILoopOutput::Done done);
    // The device answered again, and the output it still held has been released.
    void OutputReleasedAfterLoss();
    // What the certificate would say now (without time).
    LoopCertificate Certificate() const;
    bool IsRunning() const { return m_pass.has_value(); }
    QString Status() const;

    // The controls, for tests.
    QLineEdit* ReadingField() const { return m_pReading; }
    QPushButton* StartFoundButton() const { return m_pStartFound; }
    QPushButton* StartLeftButton() const { return m_pStartLeft; }
    QPushButton* CertificateButton() const { return m_pCertificate; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QLineEdit* TechnicianField() const { return m_pTechnician; }
    QComboBox* ReferenceList() const { return m_pReferenceList; }
    QComboBox* RuleList() const { return m_pRule; }
    QLabel* ReferenceWarning() const { return m_pReferenceWarning; }
    QLineEdit* CertificateField(const char* labelKey) const;
    QCheckBox* FirstCalibrationBox() const { return m_pFirst; }
    // The record and PDF written last (empty before).
    const std::string& CertificatePath() const { return m_strCertificatePath; }

signals:
    // A step's output is held and its reading awaited, or the pass ended.
    void stepReady();
    void passEnded();
    // A certificate was saved by the technician named, to be remembered for the next one.
    void certificateSaved(const QString& technician);

protected:
    void reject() override;

private:
    enum class Pass { Found, Left };

    CLoopCheckDialog(ILoopOutput& output, const LoopCertificate& known, const std::array<std::optional<LoopRange>, 2>& ranges,
                     const std::array<std::string, 2>& inputs, std::unique_ptr<IUserSettings> own, IUserSettings* settings,
                     QWidget* parent);

    void Start(Pass pass);
    void HoldStep();
    void OnHeld(const LoopOutputResult& result);
    void OnEnter();
    void Stop(const char* statusKey);
    void Release();
    void UpdateButtons();
    void ShowPoints(Pass pass);
    void SetStatus(const std::string& text);
    void OnCertificate();
    std::optional<LoopRange> RangeFromFields() const;
    QWidget* CertificateBox();
    void EditReference(bool add);
    void ShowReferences();
    void StoreSettings();
    bool TakeNumber(LoopCertificate& certificate);
    QTableWidget* StepsTable(Pass pass) const;

    ILoopOutput& m_output;
    LoopCertificate m_known;
    std::array<std::optional<LoopRange>, 2> m_ranges;
    std::optional<CLoopCheckPass> m_pass;  // the pass running
    Pass m_running = Pass::Found;
    std::size_t m_nStep = 0;
    bool m_bHeld = false;    // the output is held at the step and a reading is awaited
    bool m_bFixed = false;   // the output may be held: release it before going
    std::optional<std::vector<LoopCheckPoint>> m_found;
    std::optional<std::vector<LoopCheckPoint>> m_left;
    std::string m_strCertificatePath;
    std::array<std::string, 2> m_inputs;
    std::unique_ptr<IUserSettings> m_pOwnSettings;
    IUserSettings& m_settings;
    CertificateSettings m_certificateSettings;
    std::string m_strNumber;  // the number this check's certificate took; kept when saved again
    std::string m_strFoundTime;
    std::string m_strLeftTime;

    QComboBox* m_pChannel;
    QLineEdit* m_pLow;
    QLineEdit* m_pHigh;
    QLineEdit* m_pUnit;
    QLineEdit* m_pTolerance;
    QLineEdit* m_pTechnician;
    QTableWidget* m_pFoundTable;
    QTableWidget* m_pLeftTable;
    QLineEdit* m_pReading;
    QPushButton* m_pEnter;
    QLabel* m_pStatus;
    QPushButton* m_pStartFound;
    QPushButton* m_pStartLeft;
    QPushButton* m_pCertificate;
    QPushButton* m_pCancel;
    QLineEdit* m_pOrganisation;
    QLineEdit* m_pSite;
    QLineEdit* m_pPrefix;
    QLineEdit* m_pTag;
    QLineEdit* m_pSerial;
    QLineEdit* m_pAmbient;
    QLineEdit* m_pApprover;
    QComboBox* m_pRule;
    QComboBox* m_pReferenceList;
    QLabel* m_pReferenceWarning;
    QCheckBox* m_pFirst;
};
