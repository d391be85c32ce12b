// What the test PACS holds, read through its REST API.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace orvia::pacs::testing {

class OrthancClient {
public:
    explicit OrthancClient(QString baseUrl) : baseUrl_(std::move(baseUrl)) {}

    // The server's identifiers of the instances whose SOP Instance UID is `uid`.
    QStringList InstancesWithSopInstanceUid(const QString &uid) const;
    // An instance's main tags by name ("SOPClassUID", "PatientID", ...).
    QJsonObject Tags(const QString &instanceId) const;

private:
    // The answer of a GET (empty `body`) or a POST; throws when the server does not answer.
    QJsonDocument Call(const QString &path, const QByteArray &body = {}) const;

    QString baseUrl_;
};

}  // namespace orvia::pacs::testing
