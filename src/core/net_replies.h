#pragma once

class QNetworkAccessManager;

namespace quorvane {

// Aborts every request of `net` still running and lets each waiting caller
// resume; owners call it before the manager goes. A request waiting on a
// reply that is deleted unfinished never resumes, so its frame and every
// caller's would stay allocated for good. Aborted, each one ends at once as a
// failure. A caller that sends again from there is aborted in turn.
void abortReplies(QNetworkAccessManager& net);

} // namespace quorvane
