// The page's own words, in the game's languages: what the page says when the game cannot run or
// cannot keep progress, shown before (or without) the game. The language is the one the game
// last played in on this device, else the browser's first language the game speaks, else English.
'use strict';
window.crateSortText = (function () {
  var kTexts = {
    en: {
      loading: 'Loading…',
      noWebGL: 'This browser cannot run Crate Sort',
      noWebGLHelp: 'The game draws with WebGL 2. A current Chrome, Edge, Firefox or Safari (15 or newer) runs it; ' +
        'if yours is one, turn on hardware acceleration in its settings, or try another device.',
      failed: 'Crate Sort stopped',
      failedHelp: 'Reload the page to play again. Your progress up to the last level won is kept.',
      reload: 'Reload',
      later: 'Later',
      storageBlocked: 'Progress will not be kept: this browser does not let the game store it (private mode?).',
      storageFailed: 'Progress is not being saved: the browser’s storage is full or refused it.',
      updateReady: 'A new version of Crate Sort is ready.',
      restoring: 'Restoring the picture…',
    },
    ru: {
      loading: 'Загрузка…',
      noWebGL: 'Этот браузер не может запустить Crate Sort',
      noWebGLHelp: 'Игра рисует через WebGL 2. Её запускают свежие Chrome, Edge, Firefox и Safari (15 и новее); ' +
        'если у вас один из них, включите аппаратное ускорение в настройках или попробуйте другое устройство.',
      failed: 'Crate Sort остановилась',
      failedHelp: 'Перезагрузите страницу, чтобы играть дальше. Прогресс до последнего пройденного уровня сохранён.',
      reload: 'Перезагрузить',
      later: 'Позже',
      storageBlocked: 'Прогресс не сохранится: браузер не даёт игре хранить данные (приватный режим?).',
      storageFailed: 'Прогресс не сохраняется: хранилище браузера заполнено или недоступно.',
      updateReady: 'Готова новая версия Crate Sort.',
      restoring: 'Восстанавливаем изображение…',
    },
    sk: {
      loading: 'Načítava sa…',
      noWebGL: 'Tento prehliadač nedokáže spustiť Crate Sort',
      noWebGLHelp: 'Hra kreslí cez WebGL 2. Spustí ju aktuálny Chrome, Edge, Firefox alebo Safari (15 a novší); ' +
        'ak máte niektorý z nich, zapnite v nastaveniach hardvérovú akceleráciu alebo skúste iné zariadenie.',
      failed: 'Crate Sort sa zastavil',
      failedHelp: 'Ak chcete hrať ďalej, obnovte stránku. Postup po poslednú vyhranú úroveň zostáva uložený.',
      reload: 'Obnoviť',
      later: 'Neskôr',
      storageBlocked: 'Postup sa neuloží: prehliadač hre nedovoľuje ukladať údaje (súkromný režim?).',
      storageFailed: 'Postup sa neukladá: úložisko prehliadača je plné alebo ho odmietlo.',
      updateReady: 'Nová verzia Crate Sort je pripravená.',
      restoring: 'Obnovuje sa obraz…',
    },
    de: {
      loading: 'Wird geladen…',
      noWebGL: 'Dieser Browser kann Crate Sort nicht ausführen',
      noWebGLHelp: 'Das Spiel zeichnet mit WebGL 2. Aktuelle Versionen von Chrome, Edge, Firefox oder Safari (ab 15) ' +
        'können es; ist deiner einer davon, schalte in den Einstellungen die Hardwarebeschleunigung ein oder nimm ein anderes Gerät.',
      failed: 'Crate Sort wurde angehalten',
      failedHelp: 'Lade die Seite neu, um weiterzuspielen. Dein Fortschritt bis zum zuletzt geschafften Level bleibt erhalten.',
      reload: 'Neu laden',
      later: 'Später',
      storageBlocked: 'Der Fortschritt wird nicht gespeichert: Der Browser lässt das Spiel nichts speichern (privater Modus?).',
      storageFailed: 'Der Fortschritt wird gerade nicht gespeichert: Der Speicher des Browsers ist voll oder verweigert es.',
      updateReady: 'Eine neue Version von Crate Sort ist bereit.',
      restoring: 'Das Bild wird wiederhergestellt…',
    },
    es: {
      loading: 'Cargando…',
      noWebGL: 'Este navegador no puede ejecutar Crate Sort',
      noWebGLHelp: 'El juego dibuja con WebGL 2. Lo ejecutan Chrome, Edge, Firefox o Safari (15 o posterior) actuales; ' +
        'si usas uno de ellos, activa la aceleración por hardware en sus ajustes o prueba otro dispositivo.',
      failed: 'Crate Sort se ha detenido',
      failedHelp: 'Recarga la página para seguir jugando. Tu progreso hasta el último nivel superado se conserva.',
      reload: 'Recargar',
      later: 'Más tarde',
      storageBlocked: 'El progreso no se guardará: este navegador no deja que el juego guarde datos (¿modo privado?).',
      storageFailed: 'El progreso no se está guardando: el almacenamiento del navegador está lleno o lo rechazó.',
      updateReady: 'Hay una nueva versión de Crate Sort lista.',
      restoring: 'Recuperando la imagen…',
    },
    fr: {
      loading: 'Chargement…',
      noWebGL: 'Ce navigateur ne peut pas lancer Crate Sort',
      noWebGLHelp: 'Le jeu dessine avec WebGL 2. Chrome, Edge, Firefox ou Safari (15 ou plus) à jour le lancent ; ' +
        'si vous utilisez l’un d’eux, activez l’accélération matérielle dans ses réglages ou essayez un autre appareil.',
      failed: 'Crate Sort s’est arrêté',
      failedHelp: 'Rechargez la page pour rejouer. Votre progression jusqu’au dernier niveau réussi est conservée.',
      reload: 'Recharger',
      later: 'Plus tard',
      storageBlocked: 'La progression ne sera pas conservée : ce navigateur interdit au jeu d’enregistrer (navigation privée ?).',
      storageFailed: 'La progression n’est pas enregistrée : le stockage du navigateur est plein ou l’a refusée.',
      updateReady: 'Une nouvelle version de Crate Sort est prête.',
      restoring: 'Restauration de l’image…',
    },
  };
  var kRemembered = 'crate-sort-language';

  function remembered() {
    try { return window.localStorage.getItem(kRemembered); } catch (e) { return null; }
  }

  function language() {
    var wanted = [remembered()].concat(navigator.languages || [navigator.language || '']);
    for (var i = 0; i < wanted.length; ++i) {
      var code = String(wanted[i] || '').toLowerCase().split('-')[0];
      if (kTexts[code]) { return code; }
    }
    return 'en';
  }

  return {
    // The text of `key` in the page's language.
    get: function (key) {
      var texts = kTexts[language()];
      return texts[key] || kTexts.en[key] || key;
    },
    // Follows the language the game plays in, for the page's later lines and the next visit.
    remember: function (code) {
      if (!kTexts[code] || code === remembered()) { return false; }
      try { window.localStorage.setItem(kRemembered, code); } catch (e) { return false; }
      document.documentElement.lang = code;
      return true;
    },
    language: language,
  };
})();
