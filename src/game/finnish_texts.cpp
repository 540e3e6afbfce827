#include "game/texts.h"

#include "text/cp437.h"

namespace sormilot {

// Row, column, width (the cells the text may take), text.
constexpr Texts kFinnishTexts = {
    .code = "fi",
    .name = "suomi",

    .intro = {{
        {1, 1, 80, "   Tervetuloa näpyttelytestiin!"_cp437},
        {2, 1, 80, " Näpyttelytestissä sinun tulee painaa kutakin kirjainta"_cp437},
        {3, 1, 80, " niin nopeasti kuin mahdollista."_cp437},
        {4, 1, 80, " Vääristä näpyttelyistä tulee virhepisteitä."_cp437},
        {5, 1, 80, " Lopuksi näet pisteesi."_cp437},
        {6, 1, 80, " Mitä nopeampi olet, sitä enemmän saat nopeuspisteitä."_cp437},
        {7, 1, 80, " Jokaisesta virheestä vähennetään tuhat pistettä, joten"_cp437},
        {8, 1, 80, " virheitä ei kannata tehdä."_cp437},
        {9, 1, 80, " Testi kestää nopeutesi mukaan 30 sekuntia - 3 minuuttia."_cp437},
        {10, 1, 80,
         " Paina jotain nappulaa, kun olet lukenut nämä ja olet valmis aloittamaan."_cp437},
    }},
    .credit = {28, 65, 16, "by: ronko"},

    .name_prompt = {1, 1, 80,
                    "Ihan ensimmäiseksi sinun pitäisi antaa nimesi: (max 16 kirjainta)"_cp437},

    .instructions_before_keys = {{
        {6, 1, 80, "Hyvä."_cp437},
        {7, 1, 80, " Nyt sinun tulee asettaa sormesi oikeille nappuloille. Nappuloiden"_cp437},
        {8, 1, 80, " paikat tulevat tässä (muita kirjaimia ei tarvita testissä)"_cp437},
    }},
    .fingers = {{
        {10, 3, 78, " = vasemman käden pikkusormi"_cp437},
        {11, 3, 78, " = vasemman käden nimetön"_cp437},
        {12, 3, 78, " = vasemman käden keskisormi"_cp437},
        {13, 3, 78, " = vasemman käden etusormi"_cp437},
        {14, 3, 78, " = oikean käden etusormi"_cp437},
        {15, 3, 78, " = oikean käden keskisormi"_cp437},
        {16, 3, 78, " = oikean käden nimetön"_cp437},
        {17, 3, 78, " = oikean käden pikkusormi"_cp437},
    }},
    .instructions_after_keys = {{
        {19, 1, 80, " Peukaloita voit lepuuttaa testin ajan."_cp437},
        {20, 1, 80, " Koska muita nappuloita ei tarvita, sinun ei siis kertaakaan"_cp437},
        {21, 1, 80, " testin aikana tarvitse katsoa sormiisi."_cp437},
        {22, 1, 80, " Testin ideana onkin se, ettet katsoisi kertaakaan sormiasi"_cp437},
        {23, 1, 80, " vaan harjoittaisit reaktionopeuttasi."_cp437},
        {24, 1, 80, " Kun olet löytänyt kunkin sormen paikan,"_cp437},
        {25, 1, 80, " paina jotain nappulaa. Ole valmiina, sillä testi alkaa"_cp437},
        {26, 1, 80, " heti sen jälkeen."_cp437},
        {28, 1, 80, "                  Onnea testiin!!!"_cp437},
    }},

    .elapsed_caption = {2, 65, 16, "Aikaa kulunut:"},
    .progress_caption = {24, 10, 71, "Testin edistyminen:"},
    .get_ready = {15, 20, 18, "Valmiina..."},
    .keys_away = {{{15, 20, 29, "Tauko: peli ei saa näppäimiä."_cp437},
                   {16, 20, 28, "Kello seisoo, kunnes palaat."}}},
    .test_over = {20, 5, 76, "Testi päättyi! Paina enteriä jatkaaksesi..."_cp437},

    .heading_before_name = {1, 1, 63, "                  Tuloksesi, "},
    .heading_after_name = {1, 0, 1, ":"},
    .heading_without_name = {1, 1, 80, "                  Tuloksesi: "},
    .result_labels = {{
        {3, 4, 20, "Aika                "},
        {4, 4, 20, "Nopeuspisteet       "},
        {5, 4, 20, "Virheitä            "_cp437},
        {6, 4, 20, "Lopulliset pisteet  "},
        {7, 4, 20, "Näppäilyjä yhteensä "_cp437},
        {8, 4, 20, "Keskireaktioaika    "},
    }},
    .seconds = "sekuntia",
    .top_ten_caption = {11, 30, 23, " Top Ten:"},

    .menu_caption = {23, 5, 76, "Valitse:"},
    .menu_lines = {{
        {24, 2, 79, "1. Haluan nähdä reaktioaikani tarkemmin."_cp437},
        {25, 2, 79, "2. Uusi peli"},
        {26, 2, 79, "3. Lopetus"},
    }},
    .notice_unreadable =
        {28, 2, 78, "Tiedostoa sormilot.top ei voitu lukea, joten listaa ei tallennettu."_cp437},
    .notice_not_kept = {28, 2, 78, "Listaa ei voitu tallentaa tiedostoon sormilot.top."_cp437},
    .notice_read_in_part =
        {28, 2, 78,
         "Tiedostosta sormilot.top luettiin vain osa; vanha sisältö on varmuuskopiossa."_cp437},
    .notice_kept_unlocked =
        {28, 2, 78, "Listaa ei voitu lukita: yhtä aikaa tallennettu tulos voi puuttua."_cp437},

    .details_total = {1, 1, 70, "Näppäilyjä yhteensä:"_cp437},
    .details_total_mean = {2, 1, 60, "Keskireaktioaika:"},
    .details_left_hand = {4, 1, 70, "Näppäilyjä vasemmalla kädellä:"_cp437},
    .details_left_hand_mean = {5, 1, 60, "   Vasemman käden reaktioaika:"_cp437},
    .details_left_fingers = {{
        {6, 1, 70, "Näppäilyjä vasemman käden pikkusormella"_cp437},
        {8, 1, 70, "Näppäilyjä vasemman käden nimettömällä"_cp437},
        {10, 1, 70, "Näppäilyjä vasemman käden keskisormella"_cp437},
        {12, 1, 70, "Näppäilyjä vasemman käden etusormella"_cp437},
    }},
    .details_right_hand = {15, 1, 70, "Näppäilyjä oikealla kädellä:"_cp437},
    .details_right_hand_mean = {16, 1, 60, "   Oikean käden reaktioaika:"_cp437},
    .details_right_fingers = {{
        {17, 1, 70, "Näppäilyjä oikean käden etusormella"_cp437},
        {19, 1, 70, "Näppäilyjä oikean käden keskisormella"_cp437},
        {21, 1, 70, "Näppäilyjä oikean käden nimettömällä"_cp437},
        {23, 1, 70, "Näppäilyjä oikean käden pikkusormella"_cp437},
    }},
    .details_finger_mean = {7, 1, 60, "   Reaktioaika:"},
    .details_press_key = {25, 1, 80, "Paina jotain näppäintä jatkaaksesi..."_cp437},

    .fatal_problem = "sormilot joutui lopettamaan.\n\nSyy: ",
};

}  // namespace sormilot
