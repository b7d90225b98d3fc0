#include "fake_platform.h"

namespace quorvane::fake {

FakePlatform::FakePlatform() : accounts(server) {
    server.route("GET", "/api/params", [this](Request&) { return Reply::json(params); });
    // Sockets need a known session token.
    server.acceptSocket = [this](const Request& r) {
        const auto token = r.queryValue("token");
        return token && accounts.tokenValid(*token);
    };
}

QStringList FakePlatform::seedDemo() {
    QStringList lines;
    FakeUser& ana = accounts.addUser("ana", "ana@quorvane.test", "parola123");
    ana.displayName = "Ana Popescu";
    ana.roles = {"admin"};
    lines << "Utilizator: ana@quorvane.test / parola123";

    FakeUser& mihai = accounts.addUser("mihai", "mihai@quorvane.test", "parola123");
    mihai.displayName = "Mihai Ionescu";
    mihai.emailVerificationRequired = true;
    mihai.emailVerified = false;
    lines << "Trebuie să confirme e-mailul: mihai@quorvane.test / parola123";

    FakeUser& ioana = accounts.addUser("ioana", "ioana@quorvane.test", "parola123");
    ioana.displayName = "Ioana Marin";
    ioana.mustChangePassword = true;
    lines << "Trebuie să schimbe parola: ioana@quorvane.test / parola123";

    params = {{"storage.pullSec", 60}, {"groups.mainTopicName", "Principal"}};
    return lines;
}

} // namespace quorvane::fake
