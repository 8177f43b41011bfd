#include "DemoParties.h"

#include "DemoRandom.h"

namespace {

struct Bank {
    const char* name;
    const char* bik;
    const char* city;
};

// The first two serve the whole country; the others are local to one city.
const Bank banks[] = {
    {"ПАО «Промторгбанк»", "044525371", "Москва"},
    {"АО «Банк Содружество»", "044525612", "Москва"},
    {"Северо-Западный филиал ПАО «Промторгбанк»", "044030768", "Санкт-Петербург"},
    {"АО «Волжский кредитный банк»", "043601815", "Самара"},
    {"ООО «Камский коммерческий банк»", "049205732", "Казань"},
    {"АО «Уральский торговый банк»", "046577904", "Екатеринбург"},
    {"ПАО «Банк Сибирское развитие»", "045004836", "Новосибирск"},
    {"АО «Донской промышленный банк»", "046015549", "Ростов-на-Дону"},
    {"ПАО «Нижегородский народный банк»", "042202658", "Нижний Новгород"},
};

struct City {
    const char* name;
    const char* postcode;  // first three digits
    const char* taxRegion; // first two digits of a taxpayer number registered there
    const char* phoneCode;
    int bank; // index of a local bank, -1 when none
};

const City cities[] = {
    {"Москва", "115", "77", "495", 0},          {"Санкт-Петербург", "196", "78", "812", 2},
    {"Казань", "420", "16", "843", 4},          {"Самара", "443", "63", "846", 3},
    {"Нижний Новгород", "603", "52", "831", 8}, {"Екатеринбург", "620", "66", "343", 5},
    {"Новосибирск", "630", "54", "383", 6},     {"Ростов-на-Дону", "344", "61", "863", 7},
    {"Воронеж", "394", "36", "473", -1},        {"Ярославль", "150", "76", "4852", -1},
    {"Тула", "300", "71", "4872", -1},          {"Краснодар", "350", "23", "861", -1},
};
constexpr int homeCity = 3; // Самара: most partners of a regional wholesaler are local

const char* const streets[] = {"ул. Ленина",  "ул. Гагарина",     "пр-т Мира",      "ул. Советская",
                               "ул. Кирова",  "ул. Победы",       "ул. Садовая",    "ул. Московская",
                               "ул. Пушкина", "ул. Первомайская", "ул. Молодёжная", "ул. Октябрьская"};
const char* const yards[] = {"ул. Промышленная",    "ул. Заводская",      "ул. Складская",
                             "Промышленный проезд", "ул. Индустриальная", "Южное шоссе"};
const char* const yardParts[] = {", стр. ", ", склад ", ", корп. "};

const char* const okveds[] = {"46.90", "46.44", "46.49", "46.73", "46.43", "46.38", "46.45", "47.19", "47.52", "47.78"};

const char* const nameStarts[] = {
    "Волга",    "Север",  "Урал",     "Альфа",   "Вектор", "Меридиан", "Гранит",  "Лидер",    "Восток", "Простор",
    "Стандарт", "Орион",  "Кристалл", "Фортуна", "Ладога", "Акрополь", "Магистр", "Сфера",    "Феникс", "Престиж",
    "Аврора",   "Байкал", "Енисей",   "Кама",    "Нева",   "Олимп",    "Паритет", "Прогресс", "Сигма",  "Эталон"};
const char* const nameEnds[] = {"Торг",     "Снаб", "Трейд",    "Опт",  "Сервис", "Маркет",
                                "Комплект", "Пром", "Логистик", "Плюс", "Ресурс", "Альянс"};

// Male forms; the female ones add "а".
const char* const surnames[] = {
    "Иванов",  "Смирнов", "Кузнецов", "Попов",   "Васильев", "Петров", "Соколов",  "Михайлов", "Новиков",  "Фёдоров",
    "Морозов", "Волков",  "Алексеев", "Лебедев", "Семёнов",  "Егоров", "Павлов",   "Козлов",   "Степанов", "Николаев",
    "Орлов",   "Андреев", "Макаров",  "Никитин", "Захаров",  "Зайцев", "Соловьёв", "Борисов",  "Яковлев",  "Григорьев"};
const char* const menNames[] = {"Александр", "Сергей", "Андрей",   "Дмитрий", "Алексей",
                                "Михаил",    "Игорь",  "Владимир", "Николай", "Евгений"};
const char* const womenNames[] = {"Елена",    "Ольга",  "Наталья", "Татьяна", "Ирина",
                                  "Светлана", "Марина", "Анна",    "Юлия",    "Екатерина"};
// Male forms ending in "ич"; the female ones end in "на".
const char* const patronymics[] = {"Александрович", "Сергеевич", "Викторович",   "Николаевич",
                                   "Петрович",      "Иванович",  "Владимирович", "Юрьевич"};

QString u(const char* s) {
    return QString::fromUtf8(s);
}

int digitAt(const QString& s, int i) {
    return s[i].digitValue();
}

// Taxpayer number check digit over the given weights.
QChar innDigit(const QString& s, std::initializer_list<int> weights) {
    int sum = 0, i = 0;
    for (int w : weights)
        sum += digitAt(s, i++) * w;
    return QLatin1Char(char('0' + sum % 11 % 10));
}

// Region, tax office, serial number, check digits.
QString inn(const QString& region, bool soleTrader, DemoRandom& rng) {
    QString s = region + QStringLiteral("%1").arg(rng.between(1, 30), 2, 10, QLatin1Char('0'));
    s += rng.digits(soleTrader ? 6 : 5);
    if (!soleTrader) return s + innDigit(s, {2, 4, 10, 3, 5, 9, 4, 6, 8});
    s += innDigit(s, {7, 2, 4, 10, 3, 5, 9, 4, 6, 8});
    return s + innDigit(s, {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8});
}

// Classifier code: weights 1..10 repeating; on a remainder of 10 once more from 3, and 10 again gives 0.
QString okpo(int length, DemoRandom& rng) {
    QString s = QString::number(rng.between(1, 9));
    s += rng.digits(length - 2);
    auto remainder = [&](int shift) {
        int sum = 0;
        for (int i = 0; i < s.size(); ++i)
            sum += digitAt(s, i) * ((i + shift) % 10 + 1);
        return sum % 11;
    };
    int r = remainder(0);
    if (r == 10) r = remainder(2) % 10;
    return s + QLatin1Char(char('0' + r));
}

// Sets the key digit (the ninth) of a 20-digit account: with the three digits that stand for the bank in front, the
// 23 digits weighted 7, 1, 3 over and over must sum to a multiple of 10.
QString withKey(const QString& bankPart, QString account) {
    account[8] = QLatin1Char('0');
    const QString all = bankPart + account;
    int sum = 0;
    for (int i = 0; i < all.size(); ++i)
        sum += digitAt(all, i) * (i % 3 == 0 ? 7 : i % 3 == 1 ? 1 : 3) % 10;
    account[8] = QLatin1Char(char('0' + sum % 10 * 3 % 10));
    return account;
}

QString phone(const City& c, DemoRandom& rng) {
    const QString code = u(c.phoneCode);
    QString local = QString::number(rng.between(2, 9));
    local += rng.digits(9 - int(code.size()));
    const int head = local.size() - 4;
    return QStringLiteral("+7 (%1) %2-%3-%4").arg(code, local.left(head), local.mid(head, 2), local.right(2));
}

QString postcode(const City& c, DemoRandom& rng) {
    return u(c.postcode) + QStringLiteral("%1").arg(rng.between(1, 99), 3, 10, QLatin1Char('0'));
}

// Each value is drawn in a statement of its own: the order in which the operands of one expression are evaluated is
// up to the compiler, and the file must not depend on it.
void fill(Requisites& r, const City& c, bool soleTrader, DemoRandom& rng) {
    r.inn = inn(u(c.taxRegion), soleTrader, rng);
    r.kpp = soleTrader ? QString() : r.inn.left(4) + QStringLiteral("01001");
    r.okpo = okpo(soleTrader ? 10 : 8, rng);
    r.okved = u(rng.pick(okveds));
    const QString city = QStringLiteral(", г. ") + u(c.name) + QStringLiteral(", ");
    r.legalAddress = postcode(c, rng) + city;
    r.legalAddress += u(rng.pick(streets)) + QStringLiteral(", д. %1").arg(rng.between(1, 180));
    r.legalAddress += (soleTrader ? QStringLiteral(", кв. %1") : QStringLiteral(", оф. %1")).arg(rng.between(1, 120));
    r.address = r.legalAddress;
    if (rng.chance(0.5)) { // goods are kept elsewhere than the registered office
        r.address = postcode(c, rng) + city;
        r.address += u(rng.pick(yards)) + QStringLiteral(", д. %1").arg(rng.between(1, 60));
        r.address += u(rng.pick(yardParts)) + QString::number(rng.between(1, 12));
    }
    r.phone = phone(c, rng);
    r.fax = phone(c, rng);
    const Bank& b = banks[c.bank >= 0 && rng.chance(0.6) ? c.bank : rng.below(2)];
    r.bank = u(b.name) + QStringLiteral(", г. ") + u(b.city);
    r.bik = u(b.bik);
    const QString account = (soleTrader ? QStringLiteral("408028100") : QStringLiteral("407028100")) + rng.digits(11);
    r.account = withKey(r.bik.right(3), account);
    r.corrAccount = withKey(QLatin1Char('0') + r.bik.mid(4, 2),
                            QStringLiteral("301018100") + QStringLiteral("00000000") + r.bik.right(3));
}

} // namespace

QString personName(DemoRandom& rng, bool female) {
    QString name = u(rng.pick(surnames)) + (female ? QStringLiteral("а ") : QStringLiteral(" "));
    name += u(female ? rng.pick(womenNames) : rng.pick(menNames)) + QLatin1Char(' ');
    const QString patronymic = u(rng.pick(patronymics));
    return name + (female ? patronymic.left(patronymic.size() - 2) + QStringLiteral("на") : patronymic);
}

Requisites makeParty(DemoRandom& rng, QSet<QString>& taken) {
    const int kind = rng.below(20); // ООО most often, then sole traders, a few АО
    const bool soleTrader = kind >= 13 && kind < 18;
    auto candidate = [&] {
        if (soleTrader) return QStringLiteral("ИП ") + personName(rng, rng.chance(0.35));
        QString name = (kind < 13 ? QStringLiteral("ООО «") : QStringLiteral("АО «")) + u(rng.pick(nameStarts));
        const QString end = u(rng.pick(nameEnds));
        return name + (rng.chance(0.5) ? QStringLiteral("-") + end : end) + QStringLiteral("»");
    };
    Requisites r;
    r.name = candidate();
    for (int attempt = 0; attempt < 20 && taken.contains(r.name); ++attempt)
        r.name = candidate();
    // A crowded table (the large benchmark file) runs out of combinations; a number keeps names apart.
    const QString base = r.name;
    for (int n = 2; taken.contains(r.name); ++n)
        r.name = base + QStringLiteral(" (%1)").arg(n);
    taken.insert(r.name);
    fill(r, cities[rng.chance(0.35) ? homeCity : rng.below(int(std::size(cities)))], soleTrader, rng);
    return r;
}

Requisites makeOwnFirm(DemoRandom& rng) {
    Requisites r;
    r.name = QStringLiteral("ООО «Волжская торговая компания»");
    fill(r, cities[homeCity], false, rng);
    r.okved = QStringLiteral("46.90");
    return r;
}
