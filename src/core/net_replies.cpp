#include "net_replies.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace quorvane {

void abortReplies(QNetworkAccessManager& net) {
    // Rounds, since a caller resumed here may send once more; one that keeps
    // sending still stops.
    for (int round = 0; round < 8; ++round) {
        const QList<QNetworkReply*> replies = net.findChildren<QNetworkReply*>();
        if (replies.isEmpty()) return;
        bool aborted = false;
        for (QNetworkReply* reply : replies) {
            if (reply->isRunning()) {
                reply->abort();
                aborted = true;
            }
            // The wait resumes through a queued call on the reply, which its
            // deletion would drop: deliver it now, finished replies' too.
            QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
        }
        if (!aborted) return;
    }
}

} // namespace quorvane
