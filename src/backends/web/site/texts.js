// Every text of the page, by language, so that a language is added in this one place (and a
// manifest of its own). page.js shows the table of the language chosen; an element with
// data-text="name" gets texts[name], one with data-label="name" that as its aria-label.
window.sormilotTexts = {
  fi: {
    title: 'sormilot – reaktiotesti kymmensormijärjestelmän käyttäjälle',
    manifest: 'manifest.webmanifest',
    // The switch names the other language in that language.
    otherLanguage: 'en',
    otherLanguageName: 'In English',
    heading: 'sormilot',
    about: 'Reaktiotesti kymmensormijärjestelmän käyttäjälle: kuvaan ilmestyy rengas yhden ' +
        'perusrivin kirjaimen ympärille, ja sinä lyöt sen kirjaimen niin nopeasti kuin ehdit.',
    needs: 'Tarvitset oikean näppäimistön. Mikä tahansa näppäinasettelu käy: näppäin ' +
        'lasketaan sen paikan mukaan perusrivillä, jolla sormet lepäävät. Kuva näyttää ' +
        'asettelusi kirjaimet, jos selain kertoo asettelun sivulle; muuten suomalaiset.',
    fullscreen: 'Koko näyttö: napsauta kuvaa tai paina Alt+Enter; samoin pois.',
    escLocked: 'Koko näytössä Esc menee peliin. Pidä Esc pohjassa, niin selain poistuu koko ' +
        'näytöstä.',
    escFirst: 'Koko näytössä selain käyttää ensimmäisen Escin koko näytöstä poistumiseen; ' +
        'peli saa vasta seuraavan.',
    listKept: 'Top-10-lista säilyy tässä selaimessa tälle sivustolle. Voit ladata sen ' +
        'tiedostoksi ja tuoda sen takaisin tai toiselle koneelle.',
    privateWindow: 'Tämä on yksityinen ikkuna: lista säilyy vain siihen asti, kun ikkuna ' +
        'suljetaan.',
    keysLabel: 'Pelin näppäimet: kun tämä on valittu, peli saa näppäimet.',
    canvasLabel: 'Pelin kuva: 80 × 30 merkin tekstinäyttö.',
    download: 'Lataa lista tiedostoksi',
    upload: 'Tuo lista tiedostosta',
    ended: 'Peli on päättynyt. Kiitos!',
    restart: 'Aloita uusi peli',
    noKeyboard: 'Tämä laite ei näytä olevan kytketty näppäimistöön. sormilot pelataan ' +
        'oikealla näppäimistöllä: kytke sellainen tai avaa sivu tietokoneella.',
    fromFiles: 'Sivu on avattu suoraan tiedostosta, eikä selain silloin lataa peliä. Avaa se ' +
        'palvelimen kautta: lähdekoodin kansiossa ”make web-serve”, sitten selaimessa sen ' +
        'näyttämä osoite.',
    notLoaded: 'Peliä ei saatu ladattua (sormilot.wasm tai sormilot.js puuttuu tai ei ' +
        'latautunut). Lataa sivu uudelleen; jos vika toistuu, rakenna ja palvele sivu ' +
        'uudelleen: ”make web-serve”.',
    notStarted: 'Peli ei ole käynnissä, joten listaa ei voi käsitellä.',
    noListYet: 'Listaa ei ole vielä tallennettu: pelaa ensin yksi peli.',
    listNotRead: 'Listaa ei saatu luettua selaimen tallennustilasta.',
    listNotSaved: 'Tulosta ei saatu tallennettua selaimeen: se näkyy listassa vain tämän ' +
        'pelin ajan.',
    listReadInPart: 'Listasta saatiin luettua vain osa; alkuperäinen jätettiin talteen.',
    listNotLocked: 'Toinen välilehti piti listaa varattuna; tulos tallennettiin silti.',
    noStorage: 'Selain ei anna tallentaa tälle sivulle: lista säilyy vain tämän pelin ajan.',
    gameStopped: 'Peli pysähtyi virheeseen. Lataa sivu uudelleen.',
    otherProblem: 'Pelissä tapahtui virhe; tarkemmin selaimen konsolissa.',
    tooLarge: 'Tiedosto on liian suuri ollakseen top-10-lista.',
    uploadAsk: 'Korvataanko nykyinen lista tiedoston listalla?',
    uploadHolds: 'Tiedoston lista:',
    uploadEmpty: '(tiedostossa ei ole yhtään tulosta)',
    uploadReplace: 'Korvaa lista',
    uploadCancel: 'Peruuta',
    uploadDone: 'Lista tuotiin; se näkyy seuraavassa top-10-listassa.',
    uploadNotSaved: 'Tuotua listaa ei saatu tallennettua; entinen lista jäi voimaan.',
  },
  en: {
    title: 'sormilot – a typing reaction test for touch typists',
    manifest: 'manifest.en.webmanifest',
    otherLanguage: 'fi',
    otherLanguageName: 'Suomeksi',
    heading: 'sormilot',
    about: 'A reaction test for touch typists: a ring appears around one letter of the home ' +
        'row, and you strike that letter as fast as you can.',
    needs: 'You need a real keyboard. Any layout will do: the keys count by their place on the ' +
        'home row, where your fingers rest. The picture shows your layout\'s letters if the ' +
        'browser tells the page your layout; otherwise the Finnish ones.',
    fullscreen: 'Full screen: click the picture or press Alt+Enter; the same again to leave it.',
    escLocked: 'In full screen Esc goes to the game. Hold Esc down to make the browser leave ' +
        'full screen.',
    escFirst: 'In full screen the browser takes the first Esc to leave full screen; only the ' +
        'next one reaches the game.',
    listKept: 'The top-ten list is kept in this browser, for this site. You can download it as ' +
        'a file and import it again, here or on another computer.',
    privateWindow: 'This is a private window: the list lasts only until the window is closed.',
    keysLabel: 'The game\'s keys: while this has the focus, the game gets the keys.',
    canvasLabel: 'The game\'s picture: a text screen of 80 × 30 characters.',
    download: 'Download the list as a file',
    upload: 'Import the list from a file',
    ended: 'The game is over. Thank you!',
    restart: 'Start a new game',
    noKeyboard: 'This device does not seem to have a keyboard. sormilot is played on a real ' +
        'keyboard: connect one, or open the page on a computer.',
    fromFiles: 'The page was opened straight from a file, and then the browser will not load ' +
        'the game. Open it through a web server: run “make web-serve” in the source folder, ' +
        'then open the address it prints.',
    notLoaded: 'The game could not be loaded (sormilot.wasm or sormilot.js is missing or did ' +
        'not load). Reload the page; if that does not help, build and serve the page again: ' +
        '“make web-serve”.',
    notStarted: 'The game is not running, so the list cannot be used.',
    noListYet: 'No list has been saved yet: play a game first.',
    listNotRead: 'The list could not be read from the browser\'s storage.',
    listNotSaved: 'Your result could not be saved in the browser: it stays in the list only ' +
        'for this game.',
    listReadInPart: 'Only part of the list could be read; the original has been kept.',
    listNotLocked: 'Another tab was holding the list; your result was saved anyway.',
    noStorage: 'The browser does not let this page store anything: the list lasts only for ' +
        'this game.',
    gameStopped: 'The game stopped with an error. Reload the page.',
    otherProblem: 'Something went wrong in the game; the browser\'s console has the details.',
    tooLarge: 'The file is too large to be a top-ten list.',
    uploadAsk: 'Replace your current list with the one in the file?',
    uploadHolds: 'The list in the file:',
    uploadEmpty: '(the file holds no results)',
    uploadReplace: 'Replace the list',
    uploadCancel: 'Cancel',
    uploadDone: 'The list was imported; it shows in the next top-ten list.',
    uploadNotSaved: 'The imported list could not be saved; your previous list stays.',
  },
};
