/*
 * Reads the test PACS's state through its REST API, synchronously, so tests can check what a send
 * left there. Call builds one request, sends a GET when the body is empty and a JSON POST
 * otherwise, spins a local event loop until the reply finishes, and throws on any network error.
 * InstancesWithSopInstanceUid posts an instance-level find query; Tags reads an instance's
 * simplified tags.
 */
#include "OrthancClient.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <stdexcept>

namespace orvia::pacs::testing {

QJsonDocument OrthancClient::Call(const QString &path, const QByteArray &body) const {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(baseUrl_ + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Caps a stalled request at 10 seconds, so a hung server fails the test instead of blocking
    // it.
    request.setTransferTimeout(10000);
    QNetworkReply *reply = body.isEmpty() ? manager.get(request) : manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The reply may already be finished; entering the loop then would wait for a signal that
    // already fired.
    if (!reply->isFinished()) loop.exec();
    const QByteArray answer = reply->readAll();
    // Error and text are read before deleteLater so the throw below does not depend on the reply
    // still being alive.
    const auto error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    if (error != QNetworkReply::NoError)
        throw std::runtime_error(("REST " + path + ": " + errorText).toStdString());
    // An answer that is not JSON gives a null document. For Tags that means an empty object, so
    // the tag checks fail.
    return QJsonDocument::fromJson(answer);
}

QStringList OrthancClient::InstancesWithSopInstanceUid(const QString &uid) const {
    QJsonObject query;
    query.insert(QStringLiteral("Level"), QStringLiteral("Instance"));
    query.insert(QStringLiteral("Query"), QJsonObject{{QStringLiteral("SOPInstanceUID"), uid}});
    const QJsonDocument answer = Call(QStringLiteral("/tools/find"), QJsonDocument(query).toJson(QJsonDocument::Compact));
    if (!answer.isArray()) throw std::runtime_error("REST /tools/find: no list in the answer");
    QStringList ids;
    // An entry that is not a string becomes an empty identifier.
    for (const QJsonValue &id : answer.array()) ids << id.toString();
    return ids;
}

QJsonObject OrthancClient::Tags(const QString &instanceId) const {
    return Call(QStringLiteral("/instances/%1/simplified-tags").arg(instanceId)).object();
}

}  // namespace orvia::pacs::testing
