/*
 * Keeps the list of observed objects in step with each Attach and Detach, so the destructor
 * detaches from every one. It turns each notification into a queued call of OnObserverUpdate on
 * the dialog's thread.
 */
#include "app/observer_dialog.h"

#include <QMetaObject>

#include <algorithm>

CObserverDialog::CObserverDialog(QWidget* parent) : QDialog(parent) {}

CObserverDialog::~CObserverDialog()
{
    StopObserving();
}

void CObserverDialog::Update(CObservable* source)
{
    // Queued even on the UI thread, so the handler runs later from the event loop and not inside
    // the caller's Update call.
    QMetaObject::invokeMethod(this, [this, source] { OnObserverUpdate(source); }, Qt::QueuedConnection);
}

void CObserverDialog::Observe(CObservable& observable)
{
    observable.Attach(this);
    m_observed.push_back(&observable);
}

void CObserverDialog::StopObserving(CObservable& observable)
{
    observable.Detach(this);
    std::erase(m_observed, &observable);
}

void CObserverDialog::StopObserving()
{
    for (CObservable* observable : m_observed)
        observable->Detach(this);
    m_observed.clear();
}

bool CObserverDialog::IsObserving(const CObservable* source) const
{
    return std::ranges::find(m_observed, source) != m_observed.end();
}
