#pragma once
// `orgbook-cli demo`: the sample company. Each area adds its records in a step of its own, in a
// file under src/cli/demo/ (part of the tool, so the registrations are linked):
//
//   static TDemoRegistrar reg({20, QStringLiteral("合同"), [](TDemoContext &c) { ... }});
//
// Steps run in ascending order inside one transaction on the session; a step that throws rolls
// the whole demo back. Steps draw from c.Rng (fixed seed: the same company every time) and
// print their progress through c.Progress.
#include <QDate>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct TDemoContext {
    int Employees = 200;          // --employees N
    QRandomGenerator Rng{20261212};
    std::function<void(const QString &)> Progress = [](const QString &) {};
    // After each step: its name and how long it took with the statistics taken after it.
    std::function<void(const QString &, qint64 ms)> StepDone = [](const QString &, qint64) {};
};

struct TDemoStep {
    int order = 0;                // 10 departments/employees, 20.. modules, 50.. payroll
    QString name;
    std::function<void(TDemoContext &)> run;
    // The tables that get or lose many rows in this step: the planner's statistics of these
    // are taken again after it, for the steps that follow (none: of every table). Every
    // table's are taken after the last step.
    std::optional<QStringList> grows = std::nullopt;
};

std::vector<TDemoStep> &DemoSteps();

struct TDemoRegistrar {
    explicit TDemoRegistrar(TDemoStep s) { DemoSteps().push_back(std::move(s)); }
};

// The employee in service whom the profile's screenshots show: the one with the most kinds of
// records (the first of them); 1 when there is none.
int DemoSampleEmployee();

// Fills the connected session (an empty database of this system) with the sample company.
// Returns false with the reason in *error; nothing stays behind on failure.
bool RunDemo(TDemoContext &ctx, QString *error);

// The employees in service, by id, with their join dates (three years ago when unknown): whom
// the module steps record something for.
struct TDemoEmployee {
    int Id;
    QDate Joined;
};
QList<TDemoEmployee> DemoEmployeesInService();
