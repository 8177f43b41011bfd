#pragma once
// The data file keys of the documents, each the object name of the dialog field that holds its value.

#include <QString>

namespace documents::keys {

inline const QString title = QStringLiteral("#документ");
inline const QString seller = QStringLiteral("#продавец_название");
inline const QString sellerAddress = QStringLiteral("#продавец_адрес");
inline const QString sellerInn = QStringLiteral("#продавец_инн");
inline const QString sellerKpp = QStringLiteral("#продавец_кпп");
inline const QString sellerAccount = QStringLiteral("#продавец_рс");
inline const QString sellerCorrAccount = QStringLiteral("#продавец_кс");
inline const QString sellerBank = QStringLiteral("#продавец_банк");
inline const QString sellerBik = QStringLiteral("#продавец_бик");
inline const QString sellerOkpo = QStringLiteral("#продавец_окпо");
inline const QString sellerOkved = QStringLiteral("#продавец_оквэд");
inline const QString consignor = QStringLiteral("#грузоотправитель");
inline const QString consignee = QStringLiteral("#грузополучатель");
inline const QString paymentNumber = QStringLiteral("#к_док_номер");
inline const QString paymentDate = QStringLiteral("#к_док_дата");
inline const QString buyer = QStringLiteral("#покупатель_название");
inline const QString buyerAddress = QStringLiteral("#покупатель_адрес");
inline const QString buyerInn = QStringLiteral("#покупатель_инн");
inline const QString buyerKpp = QStringLiteral("#покупатель_кпп");
inline const QString through = QStringLiteral("#через_кого");
inline const QString proxy = QStringLiteral("#довереность_номер");
inline const QString basis = QStringLiteral("#основание");
inline const QString sum = QStringLiteral("#всего_сумма");
inline const QString sumWithCurrency = QStringLiteral("#всего_сумма_вал");
inline const QString discount = QStringLiteral("#скидка");
inline const QString total = QStringLiteral("#итого_к_оплате");
inline const QString vat = QStringLiteral("#ндс");
inline const QString lineCount = QStringLiteral("#наименований");
inline const QString head = QStringLiteral("#продавец_руководитель");
inline const QString accountant = QStringLiteral("#продавец_бухгалтер");
inline const QString entrepreneur = QStringLiteral("#продавец_ип");
inline const QString released = QStringLiteral("#отпустил");
inline const QString received = QStringLiteral("#получил");
inline const QString totalInWords = QStringLiteral("#сумма_прописью");
inline const QString vatInWords = QStringLiteral("#ндс_прописью");
// Beyond the keys every template knows: the cost without VAT added up, for the totals row of the VAT tables, and
// the invoice's payment QR code as a "data:" address.
inline const QString net = QStringLiteral("#всего_без_ндс");
inline const QString paymentQr = QStringLiteral("#оплата_qr");
// The VAT invoice's lines as the form prints them: (5) "№ 12 от 05.11.2026" or "—", (5а) the shipping document,
// (5б) the advance invoice, (2б)/(6б) "ИНН/КПП" with no "/" for a party that has no КПП, and the VAT total as
// column 8 prints it ("без НДС" at rate 0).
inline const QString paymentDocument = QStringLiteral("#платежный_документ");
inline const QString shippingDocument = QStringLiteral("#документ_об_отгрузке");
inline const QString advanceInvoice = QStringLiteral("#счет_на_аванс");
inline const QString sellerInnKpp = QStringLiteral("#продавец_инн_кпп");
inline const QString buyerInnKpp = QStringLiteral("#покупатель_инн_кпп");
inline const QString vatTotalShown = QStringLiteral("#ндс_итог");
// The totals line of the VAT: "В том числе НДС 22%: 2413.23 руб." or "Без налога (НДС)".
inline const QString vatLine = QStringLiteral("#в_том_числе_ндс");
// The invoice's buyer: "ИНН 7705000001, КПП 770501001", the parts the buyer has.
inline const QString buyerDetails = QStringLiteral("#покупатель_реквизиты");

// The ТОРГ-12: the number and date in their boxes, the parties as one line each with their details, the codes
// column, the positions of those who sign, the count of rows in words and the VAT shown in the totals.
inline const QString documentNumber = QStringLiteral("#номер_документа");
inline const QString documentDate = QStringLiteral("#дата_документа");
inline const QString division = QStringLiteral("#структурное_подразделение");
inline const QString supplier = QStringLiteral("#поставщик");
inline const QString payer = QStringLiteral("#плательщик");
inline const QString buyerOkpo = QStringLiteral("#покупатель_окпо");
inline const QString activity = QStringLiteral("#вид_деятельности");
inline const QString basisNumber = QStringLiteral("#основание_номер");
inline const QString basisDate = QStringLiteral("#основание_дата");
inline const QString transportNumber = QStringLiteral("#транспортная_номер");
inline const QString transportDate = QStringLiteral("#транспортная_дата");
inline const QString operation = QStringLiteral("#вид_операции");
inline const QString allowedPosition = QStringLiteral("#отпуск_разрешил_должность");
inline const QString releasedPosition = QStringLiteral("#отпуск_произвел_должность");
inline const QString acceptedPosition = QStringLiteral("#груз_принял_должность");
inline const QString accepted = QStringLiteral("#груз_принял");
inline const QString receivedPosition = QStringLiteral("#груз_получил_должность");
inline const QString proxyDate = QStringLiteral("#доверенность_дата");
inline const QString recordsInWords = QStringLiteral("#записей_прописью");
inline const QString totalQuantity = QStringLiteral("#всего_количество");
// The УПД: its status (1 or 2), what the transfer rests on, the transport, who hands over and who takes the goods,
// and the dates of both.
inline const QString status = QStringLiteral("#статус");
inline const QString transferBasis = QStringLiteral("#основание_передачи");
inline const QString transport = QStringLiteral("#транспортировка");
inline const QString shipDate = QStringLiteral("#дата_отгрузки");
inline const QString shipNotes = QStringLiteral("#иные_сведения_отгрузка");
inline const QString receiveDate = QStringLiteral("#дата_получения");
inline const QString receiveNotes = QStringLiteral("#иные_сведения_получение");
inline const QString sellerResponsible = QStringLiteral("#ответственный_продавца");
inline const QString buyerResponsible = QStringLiteral("#ответственный_покупателя");
inline const QString sellerSide = QStringLiteral("#составитель_продавец");
inline const QString buyerSide = QStringLiteral("#составитель_покупатель");

} // namespace documents::keys
