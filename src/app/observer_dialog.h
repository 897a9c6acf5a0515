#pragma once

#include "device/observer.h"

#include <QDialog>

#include <vector>

// A dialog that observes workers and widgets. Update may come from any thread: it only posts,
// and the dialog handles the notification later on the UI thread, in posting order.
// Enter and Escape never end such a dialog; EndDialog does.
class CObserverDialog : public QDialog, public CObserver {
    Q_OBJECT
public:
    explicit CObserverDialog(QWidget* parent = nullptr);
    ~CObserverDialog() override;

    void Update(CObservable* source) final;

    // Attaches this dialog and remembers the observable, so the dialog can detach before it goes.
    void Observe(CObservable& observable);
    // Detaches from one observable before that goes away.
    void StopObserving(CObservable& observable);
    // Detaches from all; derived destructors call it first, so nothing reaches a half-destroyed
    // dialog. Notifications already posted are dropped with the dialog.
    void StopObserving();
    // Whether source is observed now: a notification posted before it went away is not.
    bool IsObserving(const CObservable* source) const;

    void EndDialog(int result) { QDialog::done(result); }

    void accept() override {}
    void reject() override {}

protected:
    virtual void OnObserverUpdate(CObservable* source) = 0;

private:
    std::vector<CObservable*> m_observed;
};
