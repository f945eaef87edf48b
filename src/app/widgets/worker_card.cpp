/*
 * Builds WorkerCard values from person and vehicle records, giving each absent optional field a
 * fixed default. A vehicle gets only the shared fields; a person also gets the part-time flag and
 * the order and transfer counts.
 */
#include "worker_card.h"

#include "app/data/models/record_argument.h"

using namespace Qt::StringLiterals;

namespace {

int countOf(const std::optional<qint64> &count)
{
    return int(count.value_or(0));
}

// The fields a person and a vehicle share.
template<class R> WorkerCard common(const R &record)
{
    WorkerCard card;
    card.id = idVariant(record.id);
    card.name = record.name.value_or(QString());
    card.workingState = record.workingState ? int(*record.workingState) : -1;
    card.workingStateTime = double(record.workingStateTime.value_or(0));
    card.totalOrderCount = countOf(record.totalOrderCount);
    card.maxOrderCount = countOf(record.maxOrderCount);
    const QStringList communities = record.bindCommunities.value_or(QStringList());
    // With no bound communities the text is the fixed placeholder. Otherwise the names are joined
    // by '+', so A and B give "A+B".
    card.communities = communities.isEmpty() ? u"暂无派送区域"_s : communities.join(u'+');
    return card;
}

} // namespace

WorkerCard WorkerCard::of(const RiderModel &person)
{
    WorkerCard card = common(person);
    card.partTime = person.isPartTime.value_or(false);
    card.takingOrderCount = countOf(person.takingOrderCount);
    card.deliveringOrderCount = countOf(person.deliveringOrderCount);
    card.maxTransferCount = countOf(person.maxTransferCount);
    // Example: a limit of 3 with 1 transfer used leaves 2. With both fields absent, both read 0
    // and the result is 0.
    card.transfersLeft = card.maxTransferCount - countOf(person.transferCount);
    return card;
}

WorkerCard WorkerCard::of(const VehicleModel &vehicle)
{
    return common(vehicle);
}
