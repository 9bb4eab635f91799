/*
 * Carries one fixed request between two copies of the program over a local socket, and answers it.
 * Listen keeps the callback, clears any old server name and listens with user-only access. It then
 * reads exactly the request's bytes from each client; on a match it replies, flushes and runs the
 * callback, and it disconnects the client either way. AskToComeForward keeps trying to connect
 * until its deadline, sends the request and accepts only the exact answer. PathIn places the
 * socket beside the single-instance lock name.
 */
#include "app/instance_channel.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

#include "common/single_instance.h"

namespace velquo {
namespace {

constexpr char kRequest[] = "raise\n";
constexpr char kAnswer[] = "ok\n";
// sizeof counts the terminating NUL, so each size leaves it out: 6 bytes for the request and 3 for
// the answer.
constexpr qint64 kRequestSize = sizeof kRequest - 1;
constexpr qint64 kAnswerSize = sizeof kAnswer - 1;
constexpr int kWaitMs = 2000;

QString NameOf(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

}  // namespace

std::filesystem::path InstanceChannel::PathIn(const std::filesystem::path& runtimeDir) {
  return runtimeDir / (std::string(SingleInstance::kLockName) + ".socket");
}

bool InstanceChannel::Listen(const std::filesystem::path& path,
                             std::function<void()> comeForward) {
  comeForward_ = std::move(comeForward);
  // Clears a socket file that a killed copy may have left, which would otherwise make listen fail.
  QLocalServer::removeServer(NameOf(path));
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(NameOf(path))) return false;
  QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
        // Only the one request is understood; anything longer is not it.
        if (client->bytesAvailable() < kRequestSize) return;
        if (client->read(kRequestSize) == kRequest) {
          client->write(kAnswer, kAnswerSize);
          client->flush();
          comeForward_();
        }
        client->disconnectFromServer();
      });
    }
  });
  return true;
}

bool InstanceChannel::AskToComeForward(const std::filesystem::path& path) {
  QLocalSocket socket;
  // A copy that has just started holds the lock a moment before it listens.
  for (QDeadlineTimer deadline(kWaitMs);;) {
    socket.connectToServer(NameOf(path));
    // Each attempt may itself wait up to 2000 ms, so the loop can end one such wait past its
    // deadline.
    if (socket.waitForConnected(kWaitMs)) break;
    if (deadline.hasExpired()) return false;
    QThread::msleep(100);
  }
  socket.write(kRequest, kRequestSize);
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  QByteArray answer;
  while (answer.size() < kAnswerSize && socket.waitForReadyRead(kWaitMs)) {
    answer += socket.read(kAnswerSize - answer.size());
  }
  return answer == kAnswer;
}

}  // namespace velquo
