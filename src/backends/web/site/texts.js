// Every text of the page, by language, so that a language is added in this one place. The page
// shows the language of its <html lang>; an element with data-text="name" gets texts[name].
window.sormilotTexts = {
  fi: {
    title: 'sormilot – reaktiotesti kymmensormijärjestelmän käyttäjälle',
    heading: 'sormilot',
    about: 'Reaktiotesti kymmensormijärjestelmän käyttäjälle: kuvaan ilmestyy rengas yhden ' +
        'perusrivin kirjaimen ympärille, ja sinä lyöt sen kirjaimen niin nopeasti kuin ehdit.',
    needs: 'Tarvitset oikean näppäimistön, ja peli odottaa suomalaista näppäinasettelua ' +
        '(A S D F ja J K L Ö perusrivillä).',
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
};
