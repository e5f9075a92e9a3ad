<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Battle</name>
    <message>
        <source>Loading ships...</source>
        <translation>Загрузка кораблей...</translation>
    </message>
    <message>
        <source>Loading seamap...</source>
        <translation>Загрузка карты...</translation>
    </message>
    <message>
        <source>Loading events...</source>
        <translation>Загрузка событий...</translation>
    </message>
    <message>
        <source>Parsing events...</source>
        <translation>Разбор событий...</translation>
    </message>
    <message>
        <source>Processing events...</source>
        <translation>Обработка событий...</translation>
    </message>
    <message>
        <source>It lies outside the scenario&apos;s folder and the program&apos;s data and save folders. Use &quot;Save as&quot; to save the scenario in a new place.</source>
        <translation>Он лежит вне папки сценария и вне папок данных и сохранений программы. Чтобы сохранить сценарий в новом месте, воспользуйтесь командой «Сохранить как».</translation>
    </message>
    <message>
        <source>A scenario is saved as a &quot;.xml&quot; file, not as &quot;.%1&quot;.</source>
        <translation>Сценарий сохраняется в файл «.xml», а не «.%1».</translation>
    </message>
    <message>
        <source>A scenario needs a file name before &quot;.xml&quot;.</source>
        <translation>У сценария должно быть имя файла перед «.xml».</translation>
    </message>
    <message>
        <source>The file exists. It is replaced only when you confirm the overwrite.</source>
        <translation>Файл уже существует. Он будет заменён, только если вы подтвердите перезапись.</translation>
    </message>
    <message>
        <source>Unexpected call to Battle::collisionsDetector</source>
        <translation>Неожиданный вызов Battle::collisionsDetector</translation>
    </message>
</context>
<context>
    <name>BattleObject</name>
    <message>
        <source>Call to restOfProgram when program is 0</source>
        <translation>Вызов restOfProgram при пустой программе</translation>
    </message>
</context>
<context>
    <name>Countries</name>
    <message>
        <source>Japan</source>
        <translation>Япония</translation>
    </message>
    <message>
        <source>Russia</source>
        <translation>Россия</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
</context>
<context>
    <name>MAIChasingTracks</name>
    <message>
        <source>No target time</source>
        <translation>Не задано время цели</translation>
    </message>
    <message>
        <source>Check failed</source>
        <translation>Проверка не пройдена</translation>
    </message>
    <message>
        <source>Path not found</source>
        <translation>Путь не найден</translation>
    </message>
</context>
<context>
    <name>MAIs</name>
    <message>
        <source>Pursuier does not exist:&apos;%1&apos;</source>
        <translation>Преследующий не существует: «%1»</translation>
    </message>
    <message>
        <source>Evader does not exist:&apos;%1&apos;</source>
        <translation>Уклоняющийся не существует: «%1»</translation>
    </message>
    <message>
        <source>Connection not added</source>
        <translation>Связь не добавлена</translation>
    </message>
</context>
<context>
    <name>MAIsConfig</name>
    <message>
        <source>Unknown error loading file &apos;%1&apos;</source>
        <translation>Неизвестная ошибка при загрузке файла «%1»</translation>
    </message>
    <message>
        <source>Unsupported AI type &apos;%1&apos;</source>
        <translation>Неподдерживаемый тип автоматического управления «%1»</translation>
    </message>
</context>
<context>
    <name>MAppState</name>
    <message>
        <source>Creating new scenario...</source>
        <translation>Создание нового сценария...</translation>
    </message>
    <message>
        <source>New scenario initialization...</source>
        <translation>Подготовка нового сценария...</translation>
    </message>
</context>
<context>
    <name>MApplication</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Only one scenario is opened; ignored: %1</source>
        <translation>Открывается только один сценарий; пропущено: %1</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Неизвестное исключение</translation>
    </message>
    <message>
        <source>Mernav v. %1</source>
        <translation>Mernav, версия %1</translation>
    </message>
    <message>
        <source>The help page &apos;%1&apos; could not be opened</source>
        <translation>Не удалось открыть страницу справки «%1»</translation>
    </message>
    <message>
        <source>Scenario load process canceled by user</source>
        <translation>Загрузка сценария прервана пользователем</translation>
    </message>
    <message>
        <source>Previous scenario cleanup...</source>
        <translation>Закрытие предыдущего сценария...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Reseting the environment...</source>
        <translation>Сброс окружения...</translation>
    </message>
    <message>
        <source>User interface initialization...</source>
        <translation>Подготовка интерфейса...</translation>
    </message>
    <message>
        <source>Unknown error loading scenario &apos;%1&apos;</source>
        <translation>Неизвестная ошибка при загрузке сценария «%1»</translation>
    </message>
    <message>
        <source>Scenario &apos;%1&apos; opened</source>
        <translation>Открыт сценарий «%1»</translation>
    </message>
    <message>
        <source>Debug: %1</source>
        <translation>Отладка: %1</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>Предупреждение: %1</translation>
    </message>
    <message>
        <source>Fatal: %1</source>
        <translation>Критическая ошибка: %1</translation>
    </message>
</context>
<context>
    <name>MBattleReplay</name>
    <message>
        <source>A battle that was not loaded from a record cannot go back</source>
        <translation>Бой, не загруженный из записи, нельзя вернуть назад</translation>
    </message>
</context>
<context>
    <name>MCanvasChasingConnection</name>
    <message>
        <source>Auto Control</source>
        <translation>Автоуправление</translation>
    </message>
</context>
<context>
    <name>MCentral</name>
    <message>
        <source>Battle map. Displays scales and vessels</source>
        <translation>Карта боя. Показывает шкалы и корабли</translation>
    </message>
    <message>
        <source>The chart &apos;%1&apos; has no area: its corners lie on one line, so it cannot be shown. Correct its &quot;Geometry&quot; element.</source>
        <translation>У карты «%1» нет площади: её углы лежат на одной прямой, и показать её нельзя. Исправьте её элемент «Geometry».</translation>
    </message>
    <message>
        <source>Error finding canvas item for battle object &apos;%1&apos;</source>
        <translation>Не найден элемент карты для объекта боя «%1»</translation>
    </message>
    <message>
        <source>Not found canvas ship</source>
        <translation>Корабль на карте не найден</translation>
    </message>
</context>
<context>
    <name>MCentralEdit</name>
    <message>
        <source>Unknown object dropped: &apos;%1&apos;. Skipped</source>
        <translation>Перетащен неизвестный объект «%1». Пропущен</translation>
    </message>
</context>
<context>
    <name>MControlMove</name>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Speed&lt;br&gt;(%1)</source>
        <translation>Скорость&lt;br&gt;(%1)</translation>
    </message>
    <message>
        <source>No ship or group is active: no order was sent</source>
        <translation>Нет активного корабля или отряда: приказ не отдан</translation>
    </message>
    <message>
        <source>The speed &apos;%1&apos; is not a number: no order was sent</source>
        <translation>Скорость «%1» не число: приказ не отдан</translation>
    </message>
    <message>
        <source>The turn angle %1 lies outside -180..180 degrees: no order was sent</source>
        <translation>Угол поворота %1 вне пределов -180..180 градусов: приказ не отдан</translation>
    </message>
    <message>
        <source>Move Control</source>
        <translation>Управление движением</translation>
    </message>
</context>
<context>
    <name>MControlMoveBase</name>
    <message>
        <source>Move control</source>
        <translation>Управление движением</translation>
    </message>
    <message>
        <source>Turn angle and speed</source>
        <translation>Угол поворота и скорость</translation>
    </message>
    <message>
        <source>Turn&lt;br&gt;angle</source>
        <translation>Угол&lt;br&gt;поворота</translation>
    </message>
    <message>
        <source>Turn angle</source>
        <translation>Угол поворота</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>max</source>
        <translation>макс</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Порядок</translation>
    </message>
    <message>
        <source>Simultaneous</source>
        <translation>Все вдруг</translation>
    </message>
    <message>
        <source>Succession</source>
        <translation>Последовательно</translation>
    </message>
    <message>
        <source>Clear currently scheduled commands</source>
        <translation>Отменить назначенные приказы</translation>
    </message>
    <message>
        <source>If checked all currently scheduled commands for controlled objects will be removed from schedule and will be never executed</source>
        <translation>Если флажок установлен, все назначенные приказы для управляемых объектов будут сняты и никогда не будут исполнены</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Задать</translation>
    </message>
</context>
<context>
    <name>MControlMoveView</name>
    <message>
        <source>Move Control</source>
        <translation>Управление движением</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;br&gt;Use this window to send commands to the active ship or to the active group. The active object is highlighted with &lt;b&gt;&lt;font color=green&gt;green&lt;/font&gt;&lt;/b&gt; in the &lt;b&gt;%2&lt;/b&gt; window. Specify the angle to turn (&lt;b&gt;not&lt;/b&gt; the final course) and the new speed. For the group the turn type is also available: &apos;simulteneous&apos; or &apos;in succession&apos;. Negative values of the turn angle means turn to the left (to port), positive ones - to the right (to starboard)</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;br&gt;В этом окне отдаются приказы активному кораблю или активному отряду. Активный объект выделен &lt;b&gt;&lt;font color=green&gt;зелёным&lt;/font&gt;&lt;/b&gt; в окне &lt;b&gt;%2&lt;/b&gt;. Укажите угол поворота (&lt;b&gt;не&lt;/b&gt; конечный курс) и новую скорость. Для отряда можно выбрать и вид поворота: «все вдруг» или «последовательно». Отрицательный угол поворота означает поворот влево (на левый борт), положительный — вправо (на правый борт)</translation>
    </message>
</context>
<context>
    <name>MDialogs</name>
    <message>
        <source>File exists</source>
        <translation>Файл существует</translation>
    </message>
    <message>
        <source>File 
&apos;%1&apos;
already exists. Do you want to overwrite it?</source>
        <translation>Файл
«%1»
уже существует. Перезаписать его?</translation>
    </message>
</context>
<context>
    <name>MDomUtils</name>
    <message>
        <source>Attribute &apos;%1&apos; does not exist in element &apos;%2&apos;</source>
        <translation>В элементе «%2» нет атрибута «%1»</translation>
    </message>
    <message>
        <source>Attribute &apos;%1&apos; has not integer value &apos;%2&apos; in element &apos;%3&apos;</source>
        <translation>Атрибут «%1» имеет нецелое значение «%2» в элементе «%3»</translation>
    </message>
    <message>
        <source>Attribute &apos;%1&apos; has not double value &apos;%2&apos; in element &apos;%3&apos;</source>
        <translation>Атрибут «%1» имеет нечисловое значение «%2» в элементе «%3»</translation>
    </message>
    <message>
        <source>Element &apos;%1&apos; does not exist</source>
        <translation>Элемент «%1» отсутствует</translation>
    </message>
    <message>
        <source>Color &apos;%1&apos; is invalid</source>
        <translation>Недопустимый цвет «%1»</translation>
    </message>
    <message>
        <source>Element &apos;%1&apos; contains invalid date: &apos;%2&apos;</source>
        <translation>Элемент «%1» содержит недопустимую дату: «%2»</translation>
    </message>
    <message>
        <source>Elements nested deeper than %1 levels</source>
        <translation>Элементы вложены глубже %1 уровней</translation>
    </message>
</context>
<context>
    <name>MEvent</name>
    <message>
        <source>Object does not exist:&apos;%1&apos;</source>
        <translation>Объект не существует: «%1»</translation>
    </message>
</context>
<context>
    <name>MEventClear</name>
    <message>
        <source>Remove all events for &apos;%1&apos; and childrens starting from &apos;%2&apos;</source>
        <translation>Удалить все события для «%1» и входящих в него, начиная с %2</translation>
    </message>
</context>
<context>
    <name>MEventCollision</name>
    <message>
        <source>Date:%1. &apos;%2&apos; collides with &apos;%3&apos;</source>
        <translation>Дата: %1. «%2» сталкивается с «%3»</translation>
    </message>
</context>
<context>
    <name>MEventFactory</name>
    <message>
        <source>Unsupported event type: &apos;%1&apos;</source>
        <translation>Неподдерживаемый тип события: «%1»</translation>
    </message>
</context>
<context>
    <name>MEventGroupAdd</name>
    <message>
        <source>Group &apos;%1&apos; does not exist</source>
        <translation>Отряд «%1» не существует</translation>
    </message>
    <message>
        <source>Object &apos;%1&apos; can not be added to its own member &apos;%2&apos;</source>
        <translation>Объект «%1» нельзя добавить в его собственную часть «%2»</translation>
    </message>
    <message>
        <source>Add object &apos;%1&apos; to group &apos;%2&apos;</source>
        <translation>Включить объект «%1» в отряд «%2»</translation>
    </message>
</context>
<context>
    <name>MEventGroupCreate</name>
    <message>
        <source>Unknown ship &apos;%1&apos;</source>
        <translation>Неизвестный корабль «%1»</translation>
    </message>
    <message>
        <source>Group &apos;%1&apos; already exists</source>
        <translation>Отряд «%1» уже существует</translation>
    </message>
    <message>
        <source>Create group &apos;%1&apos;</source>
        <translation>Создать отряд «%1»</translation>
    </message>
</context>
<context>
    <name>MEventGroupRemove</name>
    <message>
        <source>Requested to remove top level group</source>
        <translation>Запрошено удаление отряда верхнего уровня</translation>
    </message>
    <message>
        <source>Remove object &apos;%1&apos; from its group</source>
        <translation>Вывести объект «%1» из его отряда</translation>
    </message>
</context>
<context>
    <name>MEventGroupRename</name>
    <message>
        <source>Rename object &apos;%1&apos; to &apos;%2&apos;</source>
        <translation>Переименовать объект «%1» в «%2»</translation>
    </message>
</context>
<context>
    <name>MEventProgram</name>
    <message>
        <source>Set program for object &apos;%1&apos;</source>
        <translation>Задать программу объекту «%1»</translation>
    </message>
</context>
<context>
    <name>MEventSeaMap</name>
    <message>
        <source>MEventSeaMap can not be saved in XML</source>
        <translation>MEventSeaMap нельзя сохранить в XML</translation>
    </message>
    <message>
        <source>Change map size</source>
        <translation>Изменить размер карты</translation>
    </message>
</context>
<context>
    <name>MEventSide</name>
    <message>
        <source>Bad side &apos;%1&apos;. Should be &apos;%2&apos; or &apos;%3&apos;</source>
        <translation>Неверная сторона «%1». Должна быть «%2» или «%3»</translation>
    </message>
    <message>
        <source>Neutral</source>
        <translation>Нейтральная</translation>
    </message>
    <message>
        <source>Change side for &apos;%1&apos; to &apos;%2&apos;</source>
        <translation>Сменить сторону «%1» на «%2»</translation>
    </message>
</context>
<context>
    <name>MEventState</name>
    <message>
        <source>Restore state for &apos;%1&apos;</source>
        <translation>Восстановить состояние «%1»</translation>
    </message>
</context>
<context>
    <name>MEvents</name>
    <message>
        <source>Unknown error executing command:
%1</source>
        <translation>Неизвестная ошибка при исполнении приказа:
%1</translation>
    </message>
</context>
<context>
    <name>MEventsListView</name>
    <message>
        <source>Action</source>
        <translation>Действие</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Объект</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>The clock stops in front of the event of %1: %2</source>
        <translation>Часы остановятся перед событием %1: %2</translation>
    </message>
</context>
<context>
    <name>MEventsParser</name>
    <message>
        <source>Nested &apos;%1&apos; element</source>
        <translation>Вложенный элемент «%1»</translation>
    </message>
    <message>
        <source>Error in line &apos;%1&apos;, column &apos;%2&apos;: &apos;%3&apos;</source>
        <translation>Ошибка в строке %1, столбце %2: «%3»</translation>
    </message>
    <message>
        <source>Error loading file &apos;%1&apos;</source>
        <translation>Ошибка загрузки файла «%1»</translation>
    </message>
</context>
<context>
    <name>MEventsSaver</name>
    <message>
        <source>Save of &apos;%1&apos; started while another is in progress</source>
        <translation>Сохранение «%1» начато, пока идёт другое</translation>
    </message>
    <message>
        <source>Write to a save that was not begun</source>
        <translation>Запись в сохранение, которое не было начато</translation>
    </message>
    <message>
        <source>Finish of a save that was not begun</source>
        <translation>Завершение сохранения, которое не было начато</translation>
    </message>
</context>
<context>
    <name>MEventsView</name>
    <message>
        <source>Events</source>
        <translation>События</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;br&gt;The events still to come, in the order of their dates. Select events and press &lt;b&gt;%2&lt;/b&gt;: the clock stops in front of each of them. &lt;b&gt;%3&lt;/b&gt; lets them run again, &lt;b&gt;%4&lt;/b&gt; takes them out of the battle.</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;br&gt;Предстоящие события в порядке их дат. Выберите события и нажмите &lt;b&gt;%2&lt;/b&gt;: часы остановятся перед каждым из них. &lt;b&gt;%3&lt;/b&gt; снова даёт им исполниться, &lt;b&gt;%4&lt;/b&gt; убирает их из боя.</translation>
    </message>
    <message>
        <source>Ask</source>
        <translation>Спросить</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Исполнить</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>MFileException</name>
    <message>
        <source>%1 Line &apos;%2&apos;, Column &apos;%3&apos;</source>
        <translation>%1 Строка %2, столбец %3</translation>
    </message>
    <message>
        <source>%1
Error processing file &apos;%2&apos;</source>
        <translation>%1
Ошибка обработки файла «%2»</translation>
    </message>
</context>
<context>
    <name>MGroupView</name>
    <message>
        <source>Ships tree</source>
        <translation>Дерево кораблей</translation>
    </message>
    <message>
        <source>&lt;b&gt;%2&lt;/b&gt;&lt;br&gt;&lt;br&gt;Use this window to arrange ships in groups and to select ships or groups. To create new group use &lt;img source=&quot;group.png&quot;&gt; button in &lt;b&gt;%1&lt;/b&gt; toolbar. You can drag&apos;n&apos;drop selected ships and groups</source>
        <translation>&lt;b&gt;%2&lt;/b&gt;&lt;br&gt;&lt;br&gt;В этом окне корабли объединяются в отряды и выбираются корабли или отряды. Чтобы создать новый отряд, нажмите кнопку &lt;img source=&quot;group.png&quot;&gt; на панели &lt;b&gt;%1&lt;/b&gt;. Выбранные корабли и отряды можно перетаскивать мышью</translation>
    </message>
    <message>
        <source>Object &apos;%1&apos; not found</source>
        <translation>Объект «%1» не найден</translation>
    </message>
    <message>
        <source>Only a group can be removed, not &apos;%1&apos;</source>
        <translation>Удалить можно только отряд, а не «%1»</translation>
    </message>
    <message>
        <source>Object &apos;%1&apos; specified in dropped list, but not found in battle objects</source>
        <translation>Объект «%1» есть в перетащенном списке, но не найден среди объектов боя</translation>
    </message>
</context>
<context>
    <name>MGroupViewList</name>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>All ships</source>
        <translation>Все корабли</translation>
    </message>
    <message>
        <source>List item name &apos;%1&apos; != battle object name &apos;%2&apos;</source>
        <translation>Имя строки списка «%1» != имени объекта боя «%2»</translation>
    </message>
    <message>
        <source>Object &apos;%1&apos; specified as target, but not found in battle objects</source>
        <translation>Объект «%1» указан как цель, но не найден среди объектов боя</translation>
    </message>
</context>
<context>
    <name>MHelpWindow</name>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>В начало</translation>
    </message>
    <message>
        <source>&lt;h2&gt;Help page not found&lt;/h2&gt;&lt;p&gt;The help file &lt;b&gt;%1&lt;/b&gt; does not exist. The manual may not be installed with this copy of &lt;b&gt;Mernav&lt;/b&gt;.&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Страница справки не найдена&lt;/h2&gt;&lt;p&gt;Файл справки &lt;b&gt;%1&lt;/b&gt; не существует. Возможно, руководство не установлено вместе с этой копией &lt;b&gt;Mernav&lt;/b&gt;.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Help page not found</source>
        <translation>Страница справки не найдена</translation>
    </message>
    <message>
        <source>Mernav Help</source>
        <translation>Справка Mernav</translation>
    </message>
    <message>
        <source>%1 - Mernav Help</source>
        <translation>%1 — Справка Mernav</translation>
    </message>
</context>
<context>
    <name>MInputException</name>
    <message>
        <source>Error reading from file &apos;%1&apos;</source>
        <translation>Ошибка чтения файла «%1»</translation>
    </message>
</context>
<context>
    <name>MInternalException</name>
    <message>
        <source>File: %1, Line: %2. 
%3</source>
        <translation>Файл: %1, строка: %2. 
%3</translation>
    </message>
</context>
<context>
    <name>MLog</name>
    <message>
        <source>Log</source>
        <translation>Журнал</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;br&gt;General message window. This window is used to inform player about non-standard situations and main scenario events</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;br&gt;Общее окно сообщений. В нём игроку сообщается о нештатных ситуациях и главных событиях сценария</translation>
    </message>
</context>
<context>
    <name>MLogText</name>
    <message>
        <source>Crear all</source>
        <translation>Очистить всё</translation>
    </message>
</context>
<context>
    <name>MMainWindow</name>
    <message>
        <source>Mernav</source>
        <translation>Mernav</translation>
    </message>
</context>
<context>
    <name>MMainWindowState</name>
    <message>
        <source>Ships</source>
        <translation>Корабли</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Свойства...</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Новый</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Новый...</translation>
    </message>
    <message>
        <source>Opens the dialog to select new scenario</source>
        <translation>Открывает окно выбора нового сценария</translation>
    </message>
    <message>
        <source>You choose the mode and the scenario to start with; the current battle is closed first.</source>
        <translation>Вы выбираете режим и сценарий для начала; текущий бой сначала закрывается.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>Opens the dialog to select existing scenario</source>
        <translation>Открывает окно выбора существующего сценария</translation>
    </message>
    <message>
        <source>You choose a scenario or a saved battle, the mode and, for a film, the date to start from.</source>
        <translation>Вы выбираете сценарий или сохранённый бой, режим и, для фильма, дату начала.</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>Quits the application</source>
        <translation>Завершает работу программы</translation>
    </message>
    <message>
        <source>The current battle is closed first; you are asked before anything unsaved is lost.</source>
        <translation>Сначала закрывается текущий бой; перед потерей несохранённого программа спросит вас.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Saves current scenario</source>
        <translation>Сохраняет текущий сценарий</translation>
    </message>
    <message>
        <source>In the game a scenario is written only into the &lt;b&gt;save&lt;/b&gt; folder; a shipped scenario asks for a name there.</source>
        <translation>В игре сценарий записывается только в папку &lt;b&gt;save&lt;/b&gt;; для сценария из поставки там спрашивается имя.</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Save &amp;as...</source>
        <translation>Сохранить &amp;как...</translation>
    </message>
    <message>
        <source>Saves current scenario with specified name</source>
        <translation>Сохраняет текущий сценарий под указанным именем</translation>
    </message>
    <message>
        <source>You enter a new base file name or pick a listed scenario to overwrite it.</source>
        <translation>Введите новое имя файла или выберите сценарий из списка, чтобы перезаписать его.</translation>
    </message>
    <message>
        <source>Allows to change the scenario properties</source>
        <translation>Позволяет изменить свойства сценария</translation>
    </message>
    <message>
        <source>The name, the side names, the begin date and the description of the scenario.</source>
        <translation>Название, имена сторон, дата начала и описание сценария.</translation>
    </message>
    <message>
        <source>Add ships</source>
        <translation>Добавить корабли</translation>
    </message>
    <message>
        <source>A&amp;dd ships...</source>
        <translation>&amp;Добавить корабли...</translation>
    </message>
    <message>
        <source>Adds file with ships description to ships database</source>
        <translation>Добавляет файл с описанием кораблей в базу кораблей</translation>
    </message>
    <message>
        <source>The ships of the file can then be placed on the map; the scenario remembers the file.</source>
        <translation>Корабли из файла затем можно расставить на карте; сценарий запоминает файл.</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Крупнее</translation>
    </message>
    <message>
        <source>Displays the map in more details</source>
        <translation>Показывает карту подробнее</translation>
    </message>
    <message>
        <source>Each step shows half the area around the centre.</source>
        <translation>Каждый шаг показывает вдвое меньшую площадь вокруг центра.</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Мельче</translation>
    </message>
    <message>
        <source>Displays the map in less details</source>
        <translation>Показывает карту менее подробно</translation>
    </message>
    <message>
        <source>Each step shows twice the area, up to the whole map.</source>
        <translation>Каждый шаг показывает вдвое большую площадь, вплоть до всей карты.</translation>
    </message>
    <message>
        <source>Full view</source>
        <translation>Вся карта</translation>
    </message>
    <message>
        <source>Displays the full map</source>
        <translation>Показывает всю карту</translation>
    </message>
    <message>
        <source>The whole chart fits into the window.</source>
        <translation>Вся карта умещается в окне.</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбор</translation>
    </message>
    <message>
        <source>Switches the map to the selection mode</source>
        <translation>Переключает карту в режим выбора</translation>
    </message>
    <message>
        <source>A click on a ship makes it active, a frame selects several ships.</source>
        <translation>Щелчок по кораблю делает его активным, рамка выбирает несколько кораблей.</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Связать</translation>
    </message>
    <message>
        <source>Switches the map to the connection mode</source>
        <translation>Переключает карту в режим связей</translation>
    </message>
    <message>
        <source>Drag from a follower to its leader to connect them; the connections stay visible meanwhile.</source>
        <translation>Протяните от ведомого к ведущему, чтобы связать их; пока режим включён, связи видны.</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Switches the map to the scale mode</source>
        <translation>Переключает карту в режим масштаба</translation>
    </message>
    <message>
        <source>A frame drawn on the map is zoomed to the window.</source>
        <translation>Обведённая на карте рамка увеличивается до размеров окна.</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Содержание</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Содержание</translation>
    </message>
    <message>
        <source>Opens online documentation</source>
        <translation>Открывает руководство</translation>
    </message>
    <message>
        <source>The manual of the program.</source>
        <translation>Руководство по программе.</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Указатель</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>&amp;Указатель</translation>
    </message>
    <message>
        <source>Opens online documentation index</source>
        <translation>Открывает указатель руководства</translation>
    </message>
    <message>
        <source>The index of the manual.</source>
        <translation>Указатель руководства.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>Displays the program information and copyright</source>
        <translation>Показывает сведения о программе и авторских правах</translation>
    </message>
    <message>
        <source>The version and the licence of &lt;b&gt;Mernav&lt;/b&gt;.</source>
        <translation>Версия и лицензия &lt;b&gt;Mernav&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Отряд</translation>
    </message>
    <message>
        <source>Creates new group</source>
        <translation>Создаёт новый отряд</translation>
    </message>
    <message>
        <source>The selected ships and groups become one new group, which then manoeuvres as one.</source>
        <translation>Выбранные корабли и отряды образуют новый отряд, который затем маневрирует как одно целое.</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Расформировать</translation>
    </message>
    <message>
        <source>Ungroups the selected ships</source>
        <translation>Расформировывает выбранные отряды</translation>
    </message>
    <message>
        <source>The members of the selected groups move to the top level.</source>
        <translation>Корабли выбранных отрядов переходят на верхний уровень.</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Построить в линию</translation>
    </message>
    <message>
        <source>Orders the selected ships</source>
        <translation>Строит выбранные корабли в линию</translation>
    </message>
    <message>
        <source>The selected ships form a line behind the active ship, each one following the ship ahead.</source>
        <translation>Выбранные корабли строятся в кильватер за активным кораблём, каждый следует за впереди идущим.</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Параметры...</translation>
    </message>
    <message>
        <source>Displays the program options dialog</source>
        <translation>Открывает окно параметров программы</translation>
    </message>
    <message>
        <source>Display units and balloon hints.</source>
        <translation>Единицы измерения и всплывающие подсказки.</translation>
    </message>
    <message>
        <source>Show chasing connections</source>
        <translation>Показать связи преследования</translation>
    </message>
    <message>
        <source>Shows the leader - follower connection</source>
        <translation>Показывает связи ведущий — ведомый</translation>
    </message>
    <message>
        <source>An arrow from each follower to its leader is drawn on the map.</source>
        <translation>На карте рисуется стрелка от каждого ведомого к его ведущему.</translation>
    </message>
    <message>
        <source>Hide chasing connections</source>
        <translation>Скрыть связи преследования</translation>
    </message>
    <message>
        <source>Hides the leader - follower connection</source>
        <translation>Скрывает связи ведущий — ведомый</translation>
    </message>
    <message>
        <source>The connections still steer the followers; only the arrows go.</source>
        <translation>Связи по-прежнему ведут ведомых; исчезают только стрелки.</translation>
    </message>
    <message>
        <source>Computer controls ships</source>
        <translation>Кораблями управляет компьютер</translation>
    </message>
    <message>
        <source>Switches all the leader - follower connection to active state</source>
        <translation>Включает все связи ведущий — ведомый</translation>
    </message>
    <message>
        <source>Every follower is steered onto its leader&apos;s track.</source>
        <translation>Каждый ведомый выводится на след своего ведущего.</translation>
    </message>
    <message>
        <source>Manual control over ships</source>
        <translation>Ручное управление кораблями</translation>
    </message>
    <message>
        <source>Switches all the leader - follower connection to inactive state</source>
        <translation>Отключает все связи ведущий — ведомый</translation>
    </message>
    <message>
        <source>Followers keep their orders until you give new ones.</source>
        <translation>Ведомые исполняют свои приказы, пока вы не отдадите новые.</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Пуск</translation>
    </message>
    <message>
        <source>Runs the battle</source>
        <translation>Запускает бой</translation>
    </message>
    <message>
        <source>The clock runs at the chosen speed.</source>
        <translation>Часы идут с выбранной скоростью.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Pa&amp;use</source>
        <translation>П&amp;ауза</translation>
    </message>
    <message>
        <source>Pauses the battle</source>
        <translation>Приостанавливает бой</translation>
    </message>
    <message>
        <source>Stops the clock; pressed again it lets the clock run on.</source>
        <translation>Останавливает часы; повторное нажатие снова запускает их.</translation>
    </message>
    <message>
        <source>Realtime (x1)</source>
        <translation>Реальное время (x1)</translation>
    </message>
    <message>
        <source>Slow (x2)</source>
        <translation>Медленно (x2)</translation>
    </message>
    <message>
        <source>Normal (x10)</source>
        <translation>Обычно (x10)</translation>
    </message>
    <message>
        <source>Fast (x30)</source>
        <translation>Быстро (x30)</translation>
    </message>
    <message>
        <source>Ultra Fast (x60)</source>
        <translation>Очень быстро (x60)</translation>
    </message>
    <message>
        <source>Unknown action</source>
        <translation>Неизвестное действие</translation>
    </message>
    <message>
        <source>You can use menu items or toolbar buttons to control the battle. Also some useful docked windows exist in application&lt;br&gt;&lt;br&gt;To show or hide toolbars and docked windows call the right mouse button menu in the application menu bar&lt;br&gt;&lt;br&gt;Use &lt;b&gt;What&apos;s this?&lt;/b&gt; menu or toolbar button to read more about each command</source>
        <extracomment>BALLON_HELP_DOCK_WINDOWS_TEXT</extracomment>
        <translation>Боем можно управлять командами меню или кнопками панелей инструментов. Кроме того, в программе есть полезные прикреплённые окна&lt;br&gt;&lt;br&gt;Чтобы показать или скрыть панели инструментов и прикреплённые окна, вызовите меню правой кнопкой мыши на строке меню программы&lt;br&gt;&lt;br&gt;Подробнее о каждой команде можно узнать через меню или кнопку &lt;b&gt;Что это?&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Stop current battle</source>
        <translation>Остановить текущий бой</translation>
    </message>
    <message>
        <source>Do you really want to stop current battle?</source>
        <translation>Вы действительно хотите остановить текущий бой?</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>&lt;h2&gt;Mernav v. %1&lt;/h2&gt;&lt;p&gt;Naval warfare at the turn of the century: 1895 - 1905&lt;/p&gt;&lt;p&gt;A modeller of naval engagements of the steam-and-armour era: build a scenario on a chart, command the ships while the clock runs, replay the recorded battle like a film.&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Mernav, версия %1&lt;/h2&gt;&lt;p&gt;Война на море на рубеже веков: 1895 — 1905&lt;/p&gt;&lt;p&gt;Модель морских сражений эпохи пара и брони: составьте сценарий на карте, командуйте кораблями, пока идут часы, и прокрутите записанный бой, как фильм.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Notices&lt;/b&gt;&lt;/p&gt;&lt;p&gt;This program uses the Qt toolkit %1, used under the GNU Lesser General Public License version 3 (LGPL v3).&lt;/p&gt;&lt;p&gt;The coastlines of the shipped charts are derived from GSHHG (Global Self-consistent, Hierarchical, High-resolution Geography Database) by P. Wessel and W. H. F. Smith, distributed under the GNU Lesser General Public License (LGPL); the charts are shipped under the same licence.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Уведомления&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Программа использует библиотеку Qt %1 на условиях GNU Lesser General Public License версии 3 (LGPL v3).&lt;/p&gt;&lt;p&gt;Береговые линии поставляемых карт получены из GSHHG (Global Self-consistent, Hierarchical, High-resolution Geography Database) П. Весселя и У. Х. Ф. Смита, распространяемой на условиях GNU Lesser General Public License (LGPL); карты поставляются на тех же условиях.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Mernav</source>
        <translation>Mernav</translation>
    </message>
    <message>
        <source>&amp;Ships</source>
        <translation>&amp;Корабли</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Сервис</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Управление</translation>
    </message>
    <message>
        <source>Control Mode</source>
        <translation>Режим управления</translation>
    </message>
    <message>
        <source>&amp;Battle</source>
        <translation>&amp;Бой</translation>
    </message>
    <message>
        <source>Battle</source>
        <translation>Бой</translation>
    </message>
    <message>
        <source>Unknown battle speed: %1</source>
        <translation>Неизвестная скорость боя: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>&lt;p&gt;Mernav is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License as published by the Free Software Foundation, either version 3 of the License, or (at your option) any later version. It comes with ABSOLUTELY NO WARRANTY; see the file LICENSE.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Mernav — свободная программа: её можно распространять и изменять на условиях Стандартной общественной лицензии GNU (GNU General Public License) в том виде, в каком она опубликована Фондом свободного программного обеспечения, версии 3 либо (по вашему выбору) любой более поздней версии. Программа поставляется БЕЗ КАКИХ-ЛИБО ГАРАНТИЙ; подробности в файле LICENSE.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>%1 -&gt; %2: %3 %4, %5°</source>
        <translation>%1 -&gt; %2: %3 %4, %5°</translation>
    </message>
    <message>
        <source>Export &amp;tracks...</source>
        <translation>&amp;Экспорт путей...</translation>
    </message>
    <message>
        <source>Writes every ship&apos;s track of the whole record as CSV or GeoJSON</source>
        <translation>Записывает пути всех кораблей за всю запись боя в CSV или GeoJSON</translation>
    </message>
    <message>
        <source>Save the battle and open it as a film to export its tracks</source>
        <translation>Сохраните бой и откройте его как фильм, чтобы выгрузить пути</translation>
    </message>
    <message>
        <source>Export &amp;picture...</source>
        <translation>Экспорт &amp;рисунка...</translation>
    </message>
    <message>
        <source>Writes the visible map with its scales as a PNG or SVG picture</source>
        <translation>Записывает видимую карту со шкалами как рисунок PNG или SVG</translation>
    </message>
    <message>
        <source>Show &amp;tracks</source>
        <translation>Показывать &amp;пути</translation>
    </message>
    <message>
        <source>Draws each ship&apos;s track so far as a thin line in its side&apos;s colour</source>
        <translation>Рисует пройденный путь каждого корабля тонкой линией цвета его стороны</translation>
    </message>
    <message>
        <source>Track &amp;length</source>
        <translation>&amp;Длина пути</translation>
    </message>
    <message>
        <source>Last %1 minutes</source>
        <translation>Последние %1 минут</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Весь</translation>
    </message>
    <message>
        <source>Export tracks</source>
        <translation>Экспорт путей</translation>
    </message>
    <message>
        <source> s</source>
        <translation> с</translation>
    </message>
    <message>
        <source>&amp;Sample every:</source>
        <translation>&amp;Отсчёт через:</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>GeoJSON files (*.geojson *.json)</source>
        <translation>Файлы GeoJSON (*.geojson *.json)</translation>
    </message>
    <message>
        <source>Replaying the record...</source>
        <translation>Воспроизведение записи боя...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Tracks written to &apos;%1&apos;</source>
        <translation>Пути записаны в &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Export of the tracks to &apos;%1&apos; cancelled</source>
        <translation>Экспорт путей в &apos;%1&apos; отменён</translation>
    </message>
    <message>
        <source>Cannot export the tracks to &apos;%1&apos;: %2</source>
        <translation>Не удалось выгрузить пути в &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>Cannot write the picture &apos;%1&apos;: no map is shown</source>
        <translation>Не удалось записать рисунок &apos;%1&apos;: карта не показана</translation>
    </message>
    <message>
        <source>Mernav map at %1</source>
        <translation>Карта Mernav на %1</translation>
    </message>
    <message>
        <source>Cannot write the picture &apos;%1&apos;: the PNG could not be made</source>
        <translation>Не удалось записать рисунок &apos;%1&apos;: PNG не создан</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Рисунки PNG (*.png)</translation>
    </message>
    <message>
        <source>SVG pictures (*.svg)</source>
        <translation>Рисунки SVG (*.svg)</translation>
    </message>
    <message>
        <source>Export picture</source>
        <translation>Экспорт рисунка</translation>
    </message>
    <message>
        <source>Picture written to &apos;%1&apos;</source>
        <translation>Рисунок записан в &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>MMainWindowStateEdit</name>
    <message>
        <source>%1. Editor Mode - Mernav</source>
        <translation>%1. Режим редактора — Mernav</translation>
    </message>
    <message>
        <source>Save current battle</source>
        <translation>Сохранить текущий бой</translation>
    </message>
    <message>
        <source>Do you want to save changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message>
        <source>Load additional ships database</source>
        <translation>Загрузить дополнительную базу кораблей</translation>
    </message>
    <message>
        <source>Ships (*.xml);;All (*)</source>
        <translation>Корабли (*.xml);;Все (*)</translation>
    </message>
</context>
<context>
    <name>MMainWindowStateGame</name>
    <message>
        <source>%1. Game Mode - Mernav</source>
        <translation>%1. Режим игры — Mernav</translation>
    </message>
</context>
<context>
    <name>MMainWindowStatePlay</name>
    <message>
        <source>%1. Film Mode - Mernav</source>
        <translation>%1. Режим фильма — Mernav</translation>
    </message>
    <message>
        <source>Mernav</source>
        <translation>Mernav</translation>
    </message>
    <message>
        <source>The battle is finished</source>
        <translation>Бой окончен</translation>
    </message>
</context>
<context>
    <name>MMainWindowStateUndefined</name>
    <message>
        <source>Mernav</source>
        <translation>Mernav</translation>
    </message>
</context>
<context>
    <name>MMapIsland</name>
    <message>
        <source>Invalid island attribute %1: &apos;%2&apos;. Allowed values: &apos;%3&apos;, &apos;%4&apos;</source>
        <translation>Недопустимый атрибут острова %1: «%2». Допустимые значения: «%3», «%4»</translation>
    </message>
    <message>
        <source>%1 should have attributes %2 and %3. Error in element %4</source>
        <translation>У %1 должны быть атрибуты %2 и %3. Ошибка в элементе %4</translation>
    </message>
    <message>
        <source>No points found for island %1</source>
        <translation>У острова %1 не найдено точек</translation>
    </message>
</context>
<context>
    <name>MNewScenario</name>
    <message>
        <source>Enter file name</source>
        <translation>Введите имя файла</translation>
    </message>
    <message>
        <source>File name cannot be empty. Please, enter file name</source>
        <translation>Имя файла не может быть пустым. Введите имя файла</translation>
    </message>
    <message>
        <source>File name cannot contain a folder or begin with &apos;.&apos;. Please, enter file name</source>
        <translation>Имя файла не может содержать папку или начинаться с «.». Введите имя файла</translation>
    </message>
    <message>
        <source>Enter side name</source>
        <translation>Введите имя стороны</translation>
    </message>
    <message>
        <source>Side names should be different</source>
        <translation>Имена сторон должны различаться</translation>
    </message>
    <message>
        <source>Side name cannot be empty</source>
        <translation>Имя стороны не может быть пустым</translation>
    </message>
</context>
<context>
    <name>MNewScenarioBase</name>
    <message>
        <source>New Scenario - Mernav</source>
        <translation>Новый сценарий — Mernav</translation>
    </message>
    <message>
        <source>Scenario &amp;name:</source>
        <translation>Наз&amp;вание сценария:</translation>
    </message>
    <message>
        <source>Scenario name as it will be displayed in lists</source>
        <translation>Название сценария, как оно будет показано в списках</translation>
    </message>
    <message>
        <source>NewScenario</source>
        <translation>NewScenario</translation>
    </message>
    <message>
        <source>&amp;File name:</source>
        <translation>&amp;Имя файла:</translation>
    </message>
    <message>
        <source>scenario file name (without extension)</source>
        <translation>имя файла сценария (без расширения)</translation>
    </message>
    <message>
        <source>Scenario file name as it will be saved on disk. Extension will be added automatically. Target directory also will be detected automatically</source>
        <translation>Имя файла сценария на диске. Расширение будет добавлено автоматически. Папка назначения тоже будет определена автоматически</translation>
    </message>
    <message>
        <source>new_scenario</source>
        <translation>new_scenario</translation>
    </message>
    <message>
        <source>Side &amp;1:</source>
        <translation>Сторона &amp;1:</translation>
    </message>
    <message>
        <source>First side in battle</source>
        <translation>Первая сторона в бою</translation>
    </message>
    <message>
        <source>Select from list or enter using keyboard the name of first side in the battle</source>
        <translation>Выберите из списка или введите с клавиатуры имя первой стороны в бою</translation>
    </message>
    <message>
        <source>Side &amp;2:</source>
        <translation>Сторона &amp;2:</translation>
    </message>
    <message>
        <source>Second side in the battle</source>
        <translation>Вторая сторона в бою</translation>
    </message>
    <message>
        <source>Select from list or enter using keyboard the name of second side in the battle</source>
        <translation>Выберите из списка или введите с клавиатуры имя второй стороны в бою</translation>
    </message>
    <message>
        <source>&amp;Begin date:</source>
        <translation>&amp;Дата начала:</translation>
    </message>
    <message>
        <source>Scenario will be started from the specified date</source>
        <translation>Сценарий начнётся с указанной даты</translation>
    </message>
</context>
<context>
    <name>MNoObjectException</name>
    <message>
        <source>No object named &apos;%1&apos;</source>
        <translation>Нет объекта с именем «%1»</translation>
    </message>
</context>
<context>
    <name>MOCEditState</name>
    <message>
        <source>X=%1(%3), Y=%2(%4) %5</source>
        <translation>X=%1(%3), Y=%2(%4) %5</translation>
    </message>
</context>
<context>
    <name>MOptionsDialog</name>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>m</source>
        <translation>м</translation>
    </message>
    <message>
        <source>km</source>
        <translation>км</translation>
    </message>
    <message>
        <source>cable</source>
        <translation>кбт</translation>
    </message>
    <message>
        <source>mile</source>
        <translation>миля</translation>
    </message>
    <message>
        <source>degree</source>
        <translation>градус</translation>
    </message>
    <message>
        <source>knots</source>
        <translation>уз</translation>
    </message>
    <message>
        <source>km per hour</source>
        <translation>км/ч</translation>
    </message>
    <message>
        <source>inch</source>
        <translation>дюйм</translation>
    </message>
    <message>
        <source>Bad string &apos;%1&apos; requested to convert to units</source>
        <translation>Недопустимая строка «%1» для перевода в единицы</translation>
    </message>
</context>
<context>
    <name>MOptionsDialogBase</name>
    <message>
        <source>Options - Mernav</source>
        <translation>Параметры — Mernav</translation>
    </message>
    <message>
        <source>&amp;Units</source>
        <translation>&amp;Единицы</translation>
    </message>
    <message>
        <source>Ship size:</source>
        <translation>Размеры корабля:</translation>
    </message>
    <message>
        <source>Distance:</source>
        <translation>Расстояние:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>Скорость:</translation>
    </message>
    <message>
        <source>Armor:</source>
        <translation>Броня:</translation>
    </message>
    <message>
        <source>Caliber:</source>
        <translation>Калибр:</translation>
    </message>
    <message>
        <source>&amp;Misc</source>
        <translation>&amp;Разное</translation>
    </message>
    <message>
        <source>Help options</source>
        <translation>Параметры справки</translation>
    </message>
    <message>
        <source>If flag is checked then ballon help wil be displayed once about most impotent features. To redisplay help click &lt;b&gt;Reset&lt;/b&gt;</source>
        <translation>Если флажок установлен, о самых важных возможностях один раз будут показаны всплывающие подсказки. Чтобы показать их снова, нажмите &lt;b&gt;Сбросить&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Show ballon help</source>
        <translation>&amp;Показывать всплывающие подсказки</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <translation>Alt+П</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>С&amp;бросить</translation>
    </message>
    <message>
        <source>Alt+R</source>
        <translation>Alt+Б</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>О&amp;К</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Отмена</translation>
    </message>
</context>
<context>
    <name>MOutputException</name>
    <message>
        <source>Error writing to file &apos;%1&apos;</source>
        <translation>Ошибка записи в файл «%1»</translation>
    </message>
</context>
<context>
    <name>MPTAStrategyBiDir</name>
    <message>
        <source>Call to info() in not initialized program</source>
        <translation>Вызов info() у неподготовленной программы</translation>
    </message>
</context>
<context>
    <name>MPVStateSeaMap</name>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Current scenario name&lt;br&gt;It can be changed using &lt;b&gt;%1/%2&lt;/b&gt; menu in &lt;b&gt;Edit&lt;/b&gt; mode</source>
        <translation>Название текущего сценария&lt;br&gt;Его можно изменить командой меню &lt;b&gt;%1/%2&lt;/b&gt; в режиме &lt;b&gt;Редактор&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Bottom Left Longitude</source>
        <translation>Долгота ЮЗ угла</translation>
    </message>
    <message>
        <source>Bottom left map point longitude&lt;br&gt;It can be changed in &lt;b&gt;Edit&lt;/b&gt; mode</source>
        <translation>Долгота юго-западного (левого нижнего) угла карты&lt;br&gt;Её можно изменить в режиме &lt;b&gt;Редактор&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Bottom Left Latitude</source>
        <translation>Широта ЮЗ угла</translation>
    </message>
    <message>
        <source>Bottom left map point latitude&lt;br&gt;It can be changed in &lt;b&gt;Edit&lt;/b&gt; mode</source>
        <translation>Широта юго-западного (левого нижнего) угла карты&lt;br&gt;Её можно изменить в режиме &lt;b&gt;Редактор&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Top Right Longitude</source>
        <translation>Долгота СВ угла</translation>
    </message>
    <message>
        <source>Top right map point longitude&lt;br&gt;It can be changed in &lt;b&gt;Edit&lt;/b&gt; mode</source>
        <translation>Долгота северо-восточного (правого верхнего) угла карты&lt;br&gt;Её можно изменить в режиме &lt;b&gt;Редактор&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Top Right Latitude</source>
        <translation>Широта СВ угла</translation>
    </message>
    <message>
        <source>Top right map point latitude&lt;br&gt;It can be changed in &lt;b&gt;Edit&lt;/b&gt; mode</source>
        <translation>Широта северо-восточного (правого верхнего) угла карты&lt;br&gt;Её можно изменить в режиме &lt;b&gt;Редактор&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Miles in 1&apos; longitude</source>
        <translation>Миль в 1&apos; долготы</translation>
    </message>
    <message>
        <source>Miles in 1&apos; longitude in bottom left map point</source>
        <translation>Миль в 1&apos; долготы в левом нижнем углу карты</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a coordinate. The map stays as it was</source>
        <translation>«%1» не координата. Карта остаётся прежней</translation>
    </message>
    <message>
        <source>%1 lies beyond the globe. The map stays as it was</source>
        <translation>%1 лежит за пределами земного шара. Карта остаётся прежней</translation>
    </message>
    <message>
        <source>The bottom left corner (%1, %2) must lie below and left of the top right corner (%3, %4). The map stays as it was</source>
        <translation>Левый нижний угол (%1, %2) должен лежать ниже и левее правого верхнего угла (%3, %4). Карта остаётся прежней</translation>
    </message>
</context>
<context>
    <name>MPVStateShip</name>
    <message>
        <source>&apos;%1&apos; is not a side of this scenario. The side of &apos;%2&apos; stays as it was</source>
        <translation>«%1» не сторона этого сценария. Сторона «%2» остаётся прежней</translation>
    </message>
    <message>
        <source>Neutral</source>
        <translation>Нейтральная</translation>
    </message>
    <message>
        <source>Active ship or ships group side&lt;br&gt;&lt;br&gt;One side ships are &lt;b&gt;&lt;font color=red&gt;red&lt;/font&gt;&lt;/b&gt;. Opponent&apos;s ships are &lt;b&gt;&lt;font color=black&gt;black&lt;/font&gt;&lt;/b&gt;. Neutral ships are &lt;b&gt;&lt;font color=blue&gt;blue&lt;/font&gt;&lt;/b&gt;. To set active ship side select it from the list</source>
        <translation>Сторона активного корабля или отряда&lt;br&gt;&lt;br&gt;Корабли одной стороны &lt;b&gt;&lt;font color=red&gt;красные&lt;/font&gt;&lt;/b&gt;. Корабли противника &lt;b&gt;&lt;font color=black&gt;чёрные&lt;/font&gt;&lt;/b&gt;. Нейтральные корабли &lt;b&gt;&lt;font color=blue&gt;синие&lt;/font&gt;&lt;/b&gt;. Чтобы задать сторону активного корабля, выберите её из списка</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Active ship name&lt;br&gt;&lt;br&gt;Active ship is highlighted with green. To change active ship select another one in the map or in &lt;b&gt;%1&lt;/b&gt; window using mouse</source>
        <translation>Название активного корабля&lt;br&gt;&lt;br&gt;Активный корабль выделен зелёным. Чтобы сменить активный корабль, выберите мышью другой на карте или в окне &lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Долгота</translation>
    </message>
    <message>
        <source>Active ship longitude at this moment&lt;br&gt;&lt;br&gt;To control active ship in &lt;b&gt;Game&lt;/b&gt; mode use arrow keys or &lt;b&gt;%1&lt;/b&gt; window. To position active ship in &lt;b&gt;Edit&lt;/b&gt; mode drag it using mouse or enter new coordinate here</source>
        <translation>Долгота активного корабля в данный момент&lt;br&gt;&lt;br&gt;В режиме &lt;b&gt;Игра&lt;/b&gt; управляйте активным кораблём клавишами со стрелками или в окне &lt;b&gt;%1&lt;/b&gt;. В режиме &lt;b&gt;Редактор&lt;/b&gt; перетащите корабль мышью или введите здесь новую координату</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Широта</translation>
    </message>
    <message>
        <source>Active ship latitude at this moment&lt;br&gt;&lt;br&gt;To control active ship in &lt;b&gt;Game&lt;/b&gt; mode use arrow keys or &lt;b&gt;%1&lt;/b&gt; window. To position active ship in &lt;b&gt;Edit&lt;/b&gt; mode drag it using mouse or enter new coordinate here</source>
        <translation>Широта активного корабля в данный момент&lt;br&gt;&lt;br&gt;В режиме &lt;b&gt;Игра&lt;/b&gt; управляйте активным кораблём клавишами со стрелками или в окне &lt;b&gt;%1&lt;/b&gt;. В режиме &lt;b&gt;Редактор&lt;/b&gt; перетащите корабль мышью или введите здесь новую координату</translation>
    </message>
    <message>
        <source>Course</source>
        <translation>Курс</translation>
    </message>
    <message>
        <source>Active ship course at this moment&lt;br&gt;&lt;br&gt;To control active ship in &lt;b&gt;Game&lt;/b&gt; mode use arrow keys or &lt;b&gt;%1&lt;/b&gt; window. To set active ship course in &lt;b&gt;Edit&lt;/b&gt; mode enter new value here</source>
        <translation>Курс активного корабля в данный момент&lt;br&gt;&lt;br&gt;В режиме &lt;b&gt;Игра&lt;/b&gt; управляйте активным кораблём клавишами со стрелками или в окне &lt;b&gt;%1&lt;/b&gt;. В режиме &lt;b&gt;Редактор&lt;/b&gt; введите здесь новый курс</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Speed (%1)</source>
        <translation>Скорость (%1)</translation>
    </message>
    <message>
        <source>Active ship speed at this moment in %1&lt;br&gt;&lt;br&gt;To control active ship in &lt;b&gt;Game&lt;/b&gt; mode use arrow keys or &lt;b&gt;%2&lt;/b&gt; window. To set active ship speed in &lt;b&gt;Edit&lt;/b&gt; mode enter new value here</source>
        <translation>Скорость активного корабля в данный момент, %1&lt;br&gt;&lt;br&gt;В режиме &lt;b&gt;Игра&lt;/b&gt; управляйте активным кораблём клавишами со стрелками или в окне &lt;b&gt;%2&lt;/b&gt;. В режиме &lt;b&gt;Редактор&lt;/b&gt; введите здесь новую скорость</translation>
    </message>
    <message>
        <source>Side</source>
        <translation>Сторона</translation>
    </message>
    <message>
        <source>Vessel type</source>
        <translation>Класс корабля</translation>
    </message>
    <message>
        <source>Active ship type&lt;br&gt;&lt;br&gt;This info is stored in the ships configuration file</source>
        <translation>Класс активного корабля&lt;br&gt;&lt;br&gt;Эти сведения хранятся в файле описания кораблей</translation>
    </message>
    <message>
        <source>Vessel size</source>
        <translation>Размер корабля</translation>
    </message>
    <message>
        <source>Active ship relative size in terms of &lt;b&gt;Mernav&lt;/b&gt; rule description &lt;br&gt;&lt;br&gt;This info is stored in the ships configuration file</source>
        <translation>Относительный размер активного корабля по правилам &lt;b&gt;Mernav&lt;/b&gt; &lt;br&gt;&lt;br&gt;Эти сведения хранятся в файле описания кораблей</translation>
    </message>
    <message>
        <source>Length (%1)</source>
        <translation>Длина (%1)</translation>
    </message>
    <message>
        <source>Active ship length (%1) &lt;br&gt;&lt;br&gt;This info is stored in the ships configuration file</source>
        <translation>Длина активного корабля (%1) &lt;br&gt;&lt;br&gt;Эти сведения хранятся в файле описания кораблей</translation>
    </message>
    <message>
        <source>Width (%1)</source>
        <translation>Ширина (%1)</translation>
    </message>
    <message>
        <source>Active ship width (%1) &lt;br&gt;&lt;br&gt;This info is stored in the ships configuration file</source>
        <translation>Ширина активного корабля (%1) &lt;br&gt;&lt;br&gt;Эти сведения хранятся в файле описания кораблей</translation>
    </message>
    <message>
        <source>Max. speed (%1)</source>
        <translation>Полный ход (%1)</translation>
    </message>
    <message>
        <source>Active ship max speed in %1 &lt;br&gt;&lt;br&gt;This info is stored in the ships configuration file</source>
        <translation>Наибольшая скорость активного корабля, %1 &lt;br&gt;&lt;br&gt;Эти сведения хранятся в файле описания кораблей</translation>
    </message>
    <message>
        <source>Turn radius (%1)</source>
        <translation>Радиус цирк. (%1)</translation>
    </message>
    <message>
        <source>Active ship minimal turn radius (%1) &lt;br&gt;&lt;br&gt;This info is stored in the ships configuration file</source>
        <translation>Наименьший радиус циркуляции активного корабля (%1) &lt;br&gt;&lt;br&gt;Эти сведения хранятся в файле описания кораблей</translation>
    </message>
    <message>
        <source>Turn speed coef.</source>
        <translation>Коэф. хода на цирк.</translation>
    </message>
    <message>
        <source>Coefficient of speed degradation in turn &lt;br&gt;&lt;br&gt;This info is calculated</source>
        <translation>Коэффициент потери скорости на циркуляции &lt;br&gt;&lt;br&gt;Это значение вычисляется</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a value of %2. &apos;%3&apos; stays as it was</source>
        <translation>«%1» не значение %2. «%3» остаётся прежним</translation>
    </message>
    <message>
        <source>Longitude %1 lies outside the map. &apos;%2&apos; stays where it is</source>
        <translation>Долгота %1 вне карты. «%2» остаётся на месте</translation>
    </message>
    <message>
        <source>Latitude %1 lies outside the map. &apos;%2&apos; stays where it is</source>
        <translation>Широта %1 вне карты. «%2» остаётся на месте</translation>
    </message>
    <message>
        <source>Speed %1 is beyond the maximum speed %2 of &apos;%3&apos;. The speed stays as it was</source>
        <translation>Скорость %1 превышает наибольшую скорость %2 корабля «%3». Скорость остаётся прежней</translation>
    </message>
</context>
<context>
    <name>MPVStateShipGroup</name>
    <message>
        <source>Neutral</source>
        <translation>Нейтральная</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Side</source>
        <translation>Сторона</translation>
    </message>
    <message>
        <source>New group name &apos;%1&apos; already used or not correct. The old group name will be restored: &apos;%2&apos;</source>
        <translation>Новое имя отряда «%1» уже занято или недопустимо. Будет восстановлено прежнее имя: «%2»</translation>
    </message>
</context>
<context>
    <name>MProgram</name>
    <message>
        <source>Call to t0() when _t0 is invalid</source>
        <translation>Вызов t0() при недействительном _t0</translation>
    </message>
    <message>
        <source>Time must be after %1</source>
        <translation>Время должно быть позже %1</translation>
    </message>
</context>
<context>
    <name>MProgramFactory</name>
    <message>
        <source>Element is not &apos;%1&apos; but &apos;%2&apos;</source>
        <translation>Элемент не «%1», а «%2»</translation>
    </message>
    <message>
        <source>Invalid %1: &apos;%2&apos;</source>
        <translation>Недопустимое значение %1: «%2»</translation>
    </message>
</context>
<context>
    <name>MProgramTimeException</name>
    <message>
        <source>Error settin program with time &apos;%1&apos; after program with time &apos;%2&apos; for object &apos;%3&apos;</source>
        <translation>Ошибка назначения программы со временем «%1» после программы со временем «%2» объекту «%3»</translation>
    </message>
</context>
<context>
    <name>MProperties</name>
    <message>
        <source>Property with key &apos;%1&apos; already exists</source>
        <translation>Свойство с ключом «%1» уже существует</translation>
    </message>
</context>
<context>
    <name>MPropertyCoordinateItem</name>
    <message>
        <source>E</source>
        <translation>В</translation>
    </message>
    <message>
        <source>W</source>
        <translation>З</translation>
    </message>
    <message>
        <source>N</source>
        <translation>С</translation>
    </message>
    <message>
        <source>S</source>
        <translation>Ю</translation>
    </message>
    <message>
        <source>Hemisphere</source>
        <translation>Полушарие</translation>
    </message>
    <message>
        <source>Degrees</source>
        <translation>Градусы</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Минуты</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Секунды</translation>
    </message>
</context>
<context>
    <name>MPropertyCourseItem</name>
    <message>
        <source>Degrees</source>
        <translation>Градусы</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>Минуты</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>Секунды</translation>
    </message>
    <message>
        <source>N</source>
        <translation>С</translation>
    </message>
    <message>
        <source>NE</source>
        <translation>СВ</translation>
    </message>
    <message>
        <source>E</source>
        <translation>В</translation>
    </message>
    <message>
        <source>SE</source>
        <translation>ЮВ</translation>
    </message>
    <message>
        <source>S</source>
        <translation>Ю</translation>
    </message>
    <message>
        <source>SW</source>
        <translation>ЮЗ</translation>
    </message>
    <message>
        <source>W</source>
        <translation>З</translation>
    </message>
    <message>
        <source>NW</source>
        <translation>СЗ</translation>
    </message>
</context>
<context>
    <name>MPropertyView</name>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
</context>
<context>
    <name>MPtrException</name>
    <message>
        <source>Pointer %1 of type %2 used when 0</source>
        <translation>Указатель %1 типа %2 использован, когда он 0</translation>
    </message>
</context>
<context>
    <name>MRangeException</name>
    <message>
        <source>Range limits: from %1 to %2. Value %3 requested</source>
        <translation>Допустимые пределы: от %1 до %2. Запрошено значение %3</translation>
    </message>
</context>
<context>
    <name>MScaleType</name>
    <message>
        <source>Coordinate map0 (%1) should be lower then map1 (%2)</source>
        <translation>Координата map0 (%1) должна быть меньше map1 (%2)</translation>
    </message>
</context>
<context>
    <name>MScenarioHeader</name>
    <message>
        <source>Unknown error loading file &apos;%1&apos;</source>
        <translation>Неизвестная ошибка при загрузке файла «%1»</translation>
    </message>
</context>
<context>
    <name>MScenarioHeaderEdit</name>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>О&amp;К</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Отмена</translation>
    </message>
    <message>
        <source>Scenario properties - Mernav</source>
        <translation>Свойства сценария — Mernav</translation>
    </message>
</context>
<context>
    <name>MScenarioHeaders</name>
    <message>
        <source>Directory does not exist</source>
        <translation>Папка не существует</translation>
    </message>
    <message>
        <source>Scenario file %1 skipped</source>
        <translation>Файл сценария %1 пропущен</translation>
    </message>
    <message>
        <source>Error parsing scenario file %1</source>
        <translation>Ошибка разбора файла сценария %1</translation>
    </message>
</context>
<context>
    <name>MScenarioSave</name>
    <message>
        <source>The name &apos;%1&apos; contains a folder. Enter a file name for the folder
&apos;%2&apos;.</source>
        <translation>Имя «%1» содержит папку. Введите имя файла для папки
«%2».</translation>
    </message>
    <message>
        <source>Enter file name</source>
        <translation>Введите имя файла</translation>
    </message>
</context>
<context>
    <name>MScenarioSaveBase</name>
    <message>
        <source>Mernav - Save as</source>
        <translation>Mernav — Сохранить как</translation>
    </message>
    <message>
        <source>The available scenarios list&lt;br&gt;&lt;br&gt;
Select one of them to overwrite or enter new scenario base file name in the input line below</source>
        <translation>Список имеющихся сценариев&lt;br&gt;&lt;br&gt;
Выберите один из них, чтобы перезаписать его, или введите новое имя файла сценария в строке ниже</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Имя:</translation>
    </message>
    <message>
        <source>Scenario base file name&lt;br&gt;&lt;br&gt;
Enter the scenario base file name here or select item from the list above to overwrite the existing one. If file extention is not specified the &apos;.xml&apos; will be added</source>
        <translation>Имя файла сценария&lt;br&gt;&lt;br&gt;
Введите здесь имя файла сценария или выберите строку в списке выше, чтобы перезаписать существующий. Если расширение не указано, будет добавлено «.xml»</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>О&amp;К</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Отмена</translation>
    </message>
</context>
<context>
    <name>MScenarioSelection</name>
    <message>
        <source>List of all recorded scenarios. You can review each of these scenarios as film in VCR, with control over speed and scale. Each scenario has the begin date and end date. It is possible to select starting date in this range using slider</source>
        <translation>Список всех записанных сценариев. Любой из них можно просмотреть как фильм на видеомагнитофоне, управляя скоростью и масштабом. У каждого сценария есть дата начала и дата окончания. Дату, с которой начать, можно выбрать в этих пределах ползунком</translation>
    </message>
    <message>
        <source>Properties of new scenario. These properties should be set if you want to create new battle scenario</source>
        <translation>Свойства нового сценария. Их нужно задать, чтобы создать новый сценарий боя</translation>
    </message>
    <message>
        <source>List of all scenarios available to edit. You can modify the initial conditions (map size, list of ships, ships positions and grouping) for any of these scenarios using special editor</source>
        <translation>Список всех сценариев, доступных для правки. В редакторе можно изменить начальные условия любого из них (размер карты, список кораблей, их места и разбивку на отряды)</translation>
    </message>
    <message>
        <source>List of all scenarios available to play. You can start new battle selecting any scenario in this list</source>
        <translation>Список всех сценариев, доступных для игры. Выберите любой сценарий в этом списке, чтобы начать новый бой</translation>
    </message>
    <message>
        <source>List of all saved battles. You can continue to play each of these scenarios. Each scenario has the begin date and end date (when it was stopped). It is possible to select starting date in this range using slider</source>
        <translation>Список всех сохранённых боёв. Любой из них можно продолжить. У каждого сценария есть дата начала и дата окончания (когда он был остановлен). Дату, с которой начать, можно выбрать в этих пределах ползунком</translation>
    </message>
    <message>
        <source>Page does not exists: %1</source>
        <translation>Страница не существует: %1</translation>
    </message>
    <message>
        <source>Unknown mode &apos;%1&apos;</source>
        <translation>Неизвестный режим «%1»</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>You are welcome to &lt;b&gt;Mernav&lt;/b&gt; world!&lt;br&gt;&lt;br&gt;&lt;b&gt;Mernav&lt;/b&gt; is the program for naval conflicts modelling&lt;br&gt;&lt;br&gt;The program can be used in 3 different modes:&lt;br&gt;- Mode to create new battles or to modify initial conditions of existing ones. Select button &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;- Mode to control the battle. Select button &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;- Mode to review the battle as film on VCR. Select button &lt;b&gt;%3&lt;/b&gt;</source>
        <extracomment>BALLON_HELP_MODES_TEXT</extracomment>
        <translation>Добро пожаловать в мир &lt;b&gt;Mernav&lt;/b&gt;!&lt;br&gt;&lt;br&gt;&lt;b&gt;Mernav&lt;/b&gt; — программа для моделирования морских сражений&lt;br&gt;&lt;br&gt;У программы три режима:&lt;br&gt;- Режим создания новых боёв и изменения начальных условий существующих. Нажмите кнопку &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;- Режим управления боем. Нажмите кнопку &lt;b&gt;%2&lt;/b&gt;&lt;br&gt;- Режим просмотра боя как фильма на видеомагнитофоне. Нажмите кнопку &lt;b&gt;%3&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>MScenarioSelectionBase</name>
    <message>
        <source>Mernav - Select scenario</source>
        <translation>Mernav — Выбор сценария</translation>
    </message>
    <message>
        <source>&lt;b&gt;Select scenario&lt;/b&gt;
&lt;br&gt;
&lt;br&gt;
This form allows you to select the &lt;b&gt;Mernav&lt;/b&gt; mode (Edit, Game or Film) and to select scenario to work with.
&lt;br&gt;
Select &lt;b&gt;Help&lt;/b&gt; button for full help about this form. Short help for each control on the form also available</source>
        <translation>&lt;b&gt;Выбор сценария&lt;/b&gt;
&lt;br&gt;
&lt;br&gt;
В этом окне выбираются режим &lt;b&gt;Mernav&lt;/b&gt; (Редактор, Игра или Фильм) и сценарий для работы.
&lt;br&gt;
Нажмите кнопку &lt;b&gt;Справка&lt;/b&gt;, чтобы получить полную справку об этом окне. Для каждого элемента окна есть и краткая подсказка</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактор</translation>
    </message>
    <message>
        <source>Open scenario in battle editor</source>
        <translation>Открыть сценарий в редакторе боя</translation>
    </message>
    <message>
        <source>If this button is toggled on the selected scenario will be opened in the scenario editor to specify initial battle conditions</source>
        <translation>Если эта кнопка нажата, выбранный сценарий откроется в редакторе сценариев, где задаются начальные условия боя</translation>
    </message>
    <message>
        <source>Game</source>
        <translation>Игра</translation>
    </message>
    <message>
        <source>Play scenario</source>
        <translation>Играть сценарий</translation>
    </message>
    <message>
        <source>If this button is toggled on the selected scenario will be opened in the game mode. This mode allows to control the battle in different ways</source>
        <translation>Если эта кнопка нажата, выбранный сценарий откроется в режиме игры. В этом режиме боем можно управлять разными способами</translation>
    </message>
    <message>
        <source>Film</source>
        <translation>Фильм</translation>
    </message>
    <message>
        <source>Show recorded scenario</source>
        <translation>Показать записанный сценарий</translation>
    </message>
    <message>
        <source>If this button is toggled on the selected scenario will be played as on VCR. To modify scenario select the &lt;b&gt;Game&lt;/b&gt; mode</source>
        <translation>Если эта кнопка нажата, выбранный сценарий будет показан, как на видеомагнитофоне. Чтобы изменить сценарий, выберите режим &lt;b&gt;Игра&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Открыть</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Новый</translation>
    </message>
    <message>
        <source>Description of the selected scenario</source>
        <translation>Описание выбранного сценария</translation>
    </message>
    <message>
        <source>Description area contains brief description of the selected scenario. In Edit-&gt;New mode the text can be entered in this area</source>
        <translation>В поле описания находится краткое описание выбранного сценария. В режиме Редактор-&gt;Новый текст можно ввести в этом поле</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>Display help</source>
        <translation>Показать справку</translation>
    </message>
    <message>
        <source>Select this button to open full help in another window</source>
        <translation>Нажмите эту кнопку, чтобы открыть полную справку в другом окне</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>Н&amp;ачать</translation>
    </message>
    <message>
        <source>Start new scenario</source>
        <translation>Начать новый сценарий</translation>
    </message>
    <message>
        <source>Select this button to terminate current scenario and to start selected one</source>
        <translation>Нажмите эту кнопку, чтобы завершить текущий сценарий и начать выбранный</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <translation>Alt+А</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>О&amp;тмена</translation>
    </message>
    <message>
        <source>Close this window and return to Mernav</source>
        <translation>Закрыть это окно и вернуться в Mernav</translation>
    </message>
    <message>
        <source>Select this button to close this window and return to &lt;b&gt;Mernav&lt;/b&gt; in it&apos;s current state</source>
        <translation>Нажмите эту кнопку, чтобы закрыть это окно и вернуться в &lt;b&gt;Mernav&lt;/b&gt; в текущем состоянии</translation>
    </message>
    <message>
        <source>Alt+C</source>
        <translation>Alt+Т</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>Вы&amp;ход</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>Выйти из программы</translation>
    </message>
    <message>
        <source>Select this button to end work with &lt;b&gt;Mernav&lt;/b&gt;</source>
        <translation>Нажмите эту кнопку, чтобы завершить работу с &lt;b&gt;Mernav&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Alt+E</source>
        <translation>Alt+Х</translation>
    </message>
</context>
<context>
    <name>MScenarioTable</name>
    <message>
        <source>Side 1</source>
        <comment>header label</comment>
        <translation>Сторона 1</translation>
    </message>
    <message>
        <source>Side 2</source>
        <comment>header label</comment>
        <translation>Сторона 2</translation>
    </message>
    <message>
        <source>Battle</source>
        <comment>header label</comment>
        <translation>Бой</translation>
    </message>
    <message>
        <source>Begin</source>
        <comment>header label</comment>
        <translation>Начало</translation>
    </message>
    <message>
        <source>File</source>
        <comment>header label</comment>
        <translation>Файл</translation>
    </message>
</context>
<context>
    <name>MSeaMap</name>
    <message>
        <source>W</source>
        <comment>Western</comment>
        <translation>З</translation>
    </message>
    <message>
        <source>E</source>
        <comment>Eastern</comment>
        <translation>В</translation>
    </message>
    <message>
        <source>S</source>
        <comment>Southern</comment>
        <translation>Ю</translation>
    </message>
    <message>
        <source>N</source>
        <comment>Norsern</comment>
        <translation>С</translation>
    </message>
    <message>
        <source>Unknown hemisphere &apos;%1&apos;. &apos;%2&apos; or &apos;%3&apos; expected in &apos;%4&apos;</source>
        <translation>Неизвестное полушарие «%1». В «%4» ожидается «%2» или «%3»</translation>
    </message>
    <message>
        <source>No &apos;%1&apos; found in &apos;%2&apos;</source>
        <translation>В «%2» не найдено «%1»</translation>
    </message>
    <message>
        <source>Bad degrees &apos;%1&apos; found in &apos;%2&apos;</source>
        <translation>Неверные градусы «%1» в «%2»</translation>
    </message>
    <message>
        <source>Bad minutes &apos;%1&apos; found in &apos;%2&apos;</source>
        <translation>Неверные минуты «%1» в «%2»</translation>
    </message>
    <message>
        <source>Bad seconds &apos;%1&apos; found in &apos;%2&apos;</source>
        <translation>Неверные секунды «%1» в «%2»</translation>
    </message>
    <message>
        <source>Unknown data after seconds sign &apos;%1&apos; found in &apos;%2&apos;</source>
        <translation>Неизвестные данные после знака секунд «%1» в «%2»</translation>
    </message>
    <message>
        <source>Degrees should be from 0 to 180. &apos;%1&apos; found in &apos;%2&apos;</source>
        <translation>Градусы должны быть от 0 до 180. В «%2» найдено «%1»</translation>
    </message>
    <message>
        <source>Degrees should be from 0 to 90. &apos;%1&apos; found in &apos;%2&apos;</source>
        <translation>Градусы должны быть от 0 до 90. В «%2» найдено «%1»</translation>
    </message>
    <message>
        <source>Error loading file &apos;%1&apos;</source>
        <translation>Ошибка загрузки файла «%1»</translation>
    </message>
    <message>
        <source>Element &apos;%1&apos; expected, &apos;%2&apos; found</source>
        <translation>Ожидался элемент «%1», найден «%2»</translation>
    </message>
    <message>
        <source>%1 element should have %2 and %3 attribute</source>
        <translation>У элемента %1 должны быть атрибуты %2 и %3</translation>
    </message>
    <message>
        <source>Invalid geometry coordinates: %1 (%2) should be lower than %3 (%4)</source>
        <translation>Неверные координаты карты: %1 (%2) должно быть меньше %3 (%4)</translation>
    </message>
</context>
<context>
    <name>MShip</name>
    <message>
        <source>Element &apos;%1&apos; expected, &apos;%2&apos; found</source>
        <translation>Ожидался элемент «%1», найден «%2»</translation>
    </message>
    <message>
        <source>Attribute &apos;%1&apos; has not positive value &apos;%2&apos; in ship &apos;%3&apos;</source>
        <translation>Атрибут «%1» имеет неположительное значение «%2» у корабля «%3»</translation>
    </message>
    <message>
        <source>Call to state() without program</source>
        <translation>Вызов state() без программы</translation>
    </message>
    <message>
        <source>Battleship</source>
        <translation>Эскадренный броненосец</translation>
    </message>
    <message>
        <source>Coast Defense Battleship</source>
        <translation>Броненосец береговой обороны</translation>
    </message>
    <message>
        <source>Armored Cruiser</source>
        <translation>Броненосный крейсер</translation>
    </message>
    <message>
        <source>Protected Cruiser</source>
        <translation>Бронепалубный крейсер</translation>
    </message>
    <message>
        <source>Unprotected Cruiser</source>
        <translation>Небронированный крейсер</translation>
    </message>
    <message>
        <source>Gun Boat</source>
        <translation>Канонерская лодка</translation>
    </message>
    <message>
        <source>Destroyer</source>
        <translation>Эскадренный миноносец</translation>
    </message>
    <message>
        <source>Torpedo Boat</source>
        <translation>Миноносец</translation>
    </message>
    <message>
        <source>Invalid %1: &apos;%2&apos;</source>
        <translation>Недопустимое значение %1: «%2»</translation>
    </message>
</context>
<context>
    <name>MShipGroup</name>
    <message>
        <source>Object &apos;%1&apos; can not be nested deeper than %2 levels in &apos;%3&apos;</source>
        <translation>Объект «%1» нельзя вложить в «%3» глубже %2 уровней</translation>
    </message>
</context>
<context>
    <name>MShipGroupStateG</name>
    <message>
        <source>Leaf object &apos;%1&apos; is not a ship</source>
        <translation>Конечный объект «%1» не корабль</translation>
    </message>
    <message>
        <source>Command to order empty objects list</source>
        <translation>Приказ построить пустой список объектов</translation>
    </message>
</context>
<context>
    <name>MShips</name>
    <message>
        <source>File &apos;%1&apos; does not exists</source>
        <translation>Файл «%1» не существует</translation>
    </message>
    <message>
        <source>Object &apos;%1&apos; already exists</source>
        <translation>Объект «%1» уже существует</translation>
    </message>
    <message>
        <source>Attempt to remove object &apos;%1&apos; when unUsedShips is 0</source>
        <translation>Попытка удалить объект «%1», когда unUsedShips равен 0</translation>
    </message>
    <message>
        <source>Object &apos;%1&apos; is not ship</source>
        <translation>Объект «%1» не корабль</translation>
    </message>
    <message>
        <source>Ship %1 duplicated</source>
        <translation>Корабль %1 повторяется</translation>
    </message>
</context>
<context>
    <name>MShipsDbView</name>
    <message>
        <source>Ships Db</source>
        <translation>База кораблей</translation>
    </message>
    <message>
        <source>&lt;b&gt;%4&lt;/b&gt;&lt;br&gt;&lt;br&gt;To add ship to the scenario select it in this window and drag into map or into &lt;b&gt;%1&lt;/b&gt; window&lt;br&gt;&lt;br&gt;Additional ships database files can be added to this list using &lt;b&gt;%2/%3&lt;/b&gt; menu. How to create additional ships files see online documentation</source>
        <translation>&lt;b&gt;%4&lt;/b&gt;&lt;br&gt;&lt;br&gt;Чтобы добавить корабль в сценарий, выберите его в этом окне и перетащите на карту или в окно &lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;br&gt;Дополнительные файлы базы кораблей добавляются в этот список командой меню &lt;b&gt;%2/%3&lt;/b&gt;. Как создать дополнительные файлы кораблей, описано в руководстве</translation>
    </message>
    <message>
        <source>File does not exists</source>
        <translation>Файл не существует</translation>
    </message>
    <message>
        <source>Error parsing file: &apos;%1&apos;</source>
        <translation>Ошибка разбора файла: «%1»</translation>
    </message>
</context>
<context>
    <name>MShipsListView</name>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
</context>
<context>
    <name>MTimeException</name>
    <message>
        <source>Incorrect time: %1. %2</source>
        <translation>Неверное время: %1. %2</translation>
    </message>
</context>
<context>
    <name>MTimeLine</name>
    <message>
        <source>Time line</source>
        <translation>Шкала времени</translation>
    </message>
    <message>
        <source>The time line of the film, from its begin to its end. Click or drag to jump there; a click on a mark jumps to its instant. Red triangles are collisions, blue squares orders to a group, green diamonds turns in succession, purple circles groups formed, joined or dissolved, orange flags the events the events panel stops in front of. Home and End go to the ends, Page Up and Page Down a tenth of the record, Left and Right a minute.</source>
        <translation>Шкала времени фильма, от его начала до конца. Щелчок или перетаскивание переносит туда; щелчок по отметке переносит точно к её моменту. Красные треугольники — столкновения, синие квадраты — приказы отряду, зелёные ромбы — повороты последовательно, лиловые круги — отряды составлены, пополнены или расформированы, оранжевые флажки — события, перед которыми останавливается панель событий. Home и End — к началу и концу, Page Up и Page Down — на десятую часть записи, влево и вправо — на минуту.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>%1
at %2</source>
        <translation>%1
в %2</translation>
    </message>
</context>
<context>
    <name>MTmpFiles</name>
    <message>
        <source>Environment variables TEMP and TMP are not set. Setup any of these variables to point to temporary directory</source>
        <translation>Переменные окружения TEMP и TMP не заданы. Задайте любую из них, указав папку для временных файлов</translation>
    </message>
    <message>
        <source>Error while copy from &apos;%1&apos; to &apos;%2&apos;</source>
        <translation>Ошибка при копировании из «%1» в «%2»</translation>
    </message>
    <message>
        <source>Error while creating &apos;%1&apos;</source>
        <translation>Ошибка при создании «%1»</translation>
    </message>
</context>
<context>
    <name>MUiState</name>
    <message>
        <source>Group%1</source>
        <translation>Отряд%1</translation>
    </message>
    <message>
        <source>Requested to remove object &apos;%1&apos; does not exist</source>
        <translation>Объект «%1», который требуется удалить, не существует</translation>
    </message>
</context>
<context>
    <name>MXmlConfig</name>
    <message>
        <source>Element is not &apos;%1&apos; but &apos;%2&apos;</source>
        <translation>Элемент не «%1», а «%2»</translation>
    </message>
    <message>
        <source>Error parsing file: &apos;%1&apos;</source>
        <translation>Ошибка разбора файла: «%1»</translation>
    </message>
    <message>
        <source>File does not exists</source>
        <translation>Файл не существует</translation>
    </message>
    <message>
        <source>Unknown error loading file &apos;%1&apos;</source>
        <translation>Неизвестная ошибка при загрузке файла «%1»</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; is not &apos;%2&apos; file but &apos;%3&apos;</source>
        <translation>Файл «%1» не файл «%2», а «%3»</translation>
    </message>
</context>
<context>
    <name>PropertyList</name>
    <message>
        <source>Property</source>
        <translation>Свойство</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Значение</translation>
    </message>
    <message>
        <source>Requested &apos;%1&apos; properties but only &apos;%2&apos; available</source>
        <translation>Запрошено свойств: %1, а есть только %2</translation>
    </message>
    <message>
        <source>Property &apos;%1&apos; reguested but not found</source>
        <translation>Запрошено свойство «%1», но оно не найдено</translation>
    </message>
    <message>
        <source>Reset the property to its default value</source>
        <translation>Вернуть свойству значение по умолчанию</translation>
    </message>
    <message>
        <source>Click this button to reset the property to its default value</source>
        <translation>Нажмите эту кнопку, чтобы вернуть свойству значение по умолчанию</translation>
    </message>
</context>
<context>
    <name>Ship</name>
    <message>
        <source>Bad side: &apos;%1&apos;. Should be &apos;%2&apos; or &apos;%3&apos;</source>
        <translation>Неверная сторона: «%1». Должна быть «%2» или «%3»</translation>
    </message>
</context>
</TS>
