#pragma once

#include "exm_list.h"

#include <QCoroTask>
#include <vector>

namespace quorvane {

class Api;

// Client of the group stream lists. The last stream tree received is kept in
// memory for the process (per server and sign-in), announced to the server as
// "have" so it can leave the tree out, and given back to lists that come
// without one.
class ExmediaApi {
public:
    explicit ExmediaApi(Api& api) : m_api(api) {}

    // The user's stream lists given to groups.
    QCoro::Task<std::vector<ExmList>> mine();

    // Forgets the kept stream tree (sign-out, tests).
    static void clearCache();

private:
    Api& m_api;
};

} // namespace quorvane
